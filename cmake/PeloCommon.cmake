# One flags target for every target of the project.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTORCC ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

option(PELO_BUILD_TESTS "Build the tests and benchmarks" ON)
option(PELO_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Network Svg)
find_package(Qt6 QUIET COMPONENTS WebEngineWidgets WebEngineCore)
find_package(CURL REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(jsoncpp REQUIRED)
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)

add_library(pelo_flags INTERFACE)
target_compile_features(pelo_flags INTERFACE cxx_std_20)
# Text inside the program is GBK: UTF-8 sources, GB18030 (a GBK superset) execution charset.
target_compile_options(pelo_flags INTERFACE
    -Wall -Wextra
    -finput-charset=UTF-8 -fexec-charset=GB18030)
target_compile_definitions(pelo_flags INTERFACE
    QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_NO_FOREACH)
target_include_directories(pelo_flags INTERFACE ${PROJECT_SOURCE_DIR})
if(PELO_SANITIZE)
    target_compile_options(pelo_flags INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
        -fno-sanitize-recover=undefined)
    target_link_options(pelo_flags INTERFACE -fsanitize=address,undefined)
endif()

# A layer library: pelo_layer(<name> SOURCES ... LIBS ...)
function(pelo_layer name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_link_libraries(${name} PUBLIC pelo_flags ${ARG_LIBS})
endfunction()

# Checked after a GUI-free layer is defined: the rule is visible and enforced here.
function(pelo_gui_free target)
    get_target_property(libs ${target} LINK_LIBRARIES)
    foreach(lib IN LISTS libs)
        if(lib MATCHES "Widgets|WebEngine|pelo_platform_gui|pelo_panels|pelo_dialogs|pelo_mainwnd|pelo_browser")
            message(FATAL_ERROR "${target} is GUI-free and must not link ${lib}")
        endif()
    endforeach()
endfunction()
