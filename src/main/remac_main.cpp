// Placeholder entry until its backend lands.
int main() { return 0; }
