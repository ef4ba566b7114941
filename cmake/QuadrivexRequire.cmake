# Finding what the build needs, with the Debian packages to install when it
# is missing, so that a failed configure says what to do.

# Debian 12 package holding each Qt 6 component's CMake files.
set(QX_QT6_PACKAGE_Core qt6-base-dev)
set(QX_QT6_PACKAGE_Gui qt6-base-dev)
set(QX_QT6_PACKAGE_Widgets qt6-base-dev)
set(QX_QT6_PACKAGE_Test qt6-base-dev)
set(QX_QT6_PACKAGE_UiTools qt6-tools-dev)
set(QX_QT6_PACKAGE_Svg qt6-svg-dev)

# qx_require_qt6(Component...): the Qt 6 components, or a stop naming the packages.
macro(qx_require_qt6)
  find_package(Qt6 QUIET COMPONENTS ${ARGN})
  set(_qx_missing "")
  foreach(_qx_component IN ITEMS ${ARGN})
    if(NOT Qt6${_qx_component}_FOUND)
      list(APPEND _qx_missing ${QX_QT6_PACKAGE_${_qx_component}})
    endif()
  endforeach()
  if(NOT Qt6_FOUND OR _qx_missing)
    set(_qx_hint "")
    if(QUADRIVEX_WINDOW AND NOT "${ARGN}" STREQUAL "Core")
      set(_qx_hint "\n(or configure with -DQUADRIVEX_WINDOW=OFF for the command-line tool alone)")
    endif()
    list(APPEND _qx_missing ${QX_QT6_PACKAGE_Core})
    list(REMOVE_DUPLICATES _qx_missing)
    list(JOIN _qx_missing " " _qx_missing)
    set(_qx_wanted ${ARGN})
    list(JOIN _qx_wanted " " _qx_wanted)
    message(FATAL_ERROR "Qt 6 (${_qx_wanted}) not found. On Debian: sudo apt install ${_qx_missing}${_qx_hint}")
  endif()
endmacro()

# qx_require_gtest(): GoogleTest for the tests, or a stop naming its package.
macro(qx_require_gtest)
  find_package(GTest QUIET)
  if(NOT GTest_FOUND)
    message(FATAL_ERROR "GoogleTest not found. On Debian: sudo apt install libgtest-dev"
                        "\n(or configure with -DBUILD_TESTING=OFF to build without the tests)")
  endif()
endmacro()

# qx_require_program(VAR program package): a tool the build runs.
function(qx_require_program var program package)
  find_program(${var} ${program})
  if(NOT ${var})
    message(FATAL_ERROR "${program} not found. On Debian: sudo apt install ${package}")
  endif()
endfunction()
