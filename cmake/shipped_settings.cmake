# shipped_settings.h, made from data/flarnox3.dat: the settings table as the
# game holds it after reading the shipped file, for the tests, benchmarks and
# tools that start from it. Editing the file configures the build again.
set(shipped_file ${CMAKE_SOURCE_DIR}/data/flarnox3.dat)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${shipped_file})
file(STRINGS ${shipped_file} shipped_lines)

set(shipped_names "\"\"")
set(shipped_mins 0)
set(shipped_maxes 0)
set(shipped_values 0)
set(shipped_count 0)
set(shipped_label "")
set(shipped_at_label TRUE)
foreach(line IN LISTS shipped_lines)
  string(REGEX REPLACE "\r$" "" line "${line}")
  if(shipped_at_label)
    set(shipped_label "${line}")
    set(shipped_at_label FALSE)
    continue()
  endif()
  if(NOT line MATCHES "^(-?[0-9]+) +(-?[0-9]+) +(-?[0-9]+)$")
    message(FATAL_ERROR "${shipped_file}: \"${line}\" is not three numbers")
  endif()
  string(REPLACE "\\" "\\\\" shipped_label "${shipped_label}")
  string(REPLACE "\"" "\\\"" shipped_label "${shipped_label}")
  string(APPEND shipped_names ", \"${shipped_label}\"")
  string(APPEND shipped_mins ", ${CMAKE_MATCH_1}")
  string(APPEND shipped_maxes ", ${CMAKE_MATCH_2}")
  string(APPEND shipped_values ", ${CMAKE_MATCH_3}")
  math(EXPR shipped_count "${shipped_count} + 1")
  set(shipped_at_label TRUE)
endforeach()

set(shipped_dir ${CMAKE_BINARY_DIR}/generated)
file(CONFIGURE OUTPUT ${shipped_dir}/shipped_settings.h CONTENT [[
// Made by the build from data/flarnox3.dat: the settings the game ships with.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/settings_table.h"

inline constexpr int ShippedSettingCount = @shipped_count@;
inline constexpr std::array<std::string_view, @shipped_count@ + 1> ShippedSettingName{@shipped_names@};
inline constexpr std::array<int16_t, @shipped_count@ + 1> ShippedSettingMin{@shipped_mins@};
inline constexpr std::array<int16_t, @shipped_count@ + 1> ShippedSettingMax{@shipped_maxes@};
inline constexpr std::array<int16_t, @shipped_count@ + 1> ShippedSettingValue{@shipped_values@};

// The table as LoadSettings leaves it after reading the shipped file.
inline void UseShippedSettings() {
  SettingCount = ShippedSettingCount;
  for (int k = 0; k <= ShippedSettingCount; ++k) {
    SettingName[k] = ShippedSettingName[k];
    SettingMin[k] = ShippedSettingMin[k];
    SettingMax[k] = ShippedSettingMax[k];
    SettingValue[k] = ShippedSettingValue[k];
  }
}
]] @ONLY)

add_library(flarnox_shipped_settings INTERFACE)
target_include_directories(flarnox_shipped_settings INTERFACE ${shipped_dir})
