// The pieces of the match screen that several rooms draw: tanks, the bottom
// bar. Each is drawn the same way by whoever draws it.
#pragma once

// A tank is a colour-15 ellipse filled with its player's colour.
void DrawTank(int player);
void EraseTank(int player);

// The bar below the field: both players' names and the banner's credit.
void DrawBottomBar();
