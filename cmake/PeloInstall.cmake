# `cmake --install <build> --prefix <dir>` lays out a complete program directory at <dir>.
include(GNUInstallDirs)
set(PELO_RUFFLE_DIR "${CMAKE_BINARY_DIR}/ruffle/node_modules/@ruffle-rs/ruffle" CACHE PATH
    "Ruffle's self-hosted files (installed by scripts/install-deps.sh)")

if(TARGET EmberGame)
    install(TARGETS EmberGame RUNTIME DESTINATION .)
endif()
if(EXISTS ${PROJECT_SOURCE_DIR}/res/html)
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/res/html/ DESTINATION html)
endif()
if(EXISTS ${PROJECT_SOURCE_DIR}/res/skins)
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/res/skins/ DESTINATION skins)
endif()
install(CODE "
    if(EXISTS \"${PELO_RUFFLE_DIR}/ruffle.js\")
        file(GLOB ruffle_files \"${PELO_RUFFLE_DIR}/*.js\" \"${PELO_RUFFLE_DIR}/*.wasm\")
        file(INSTALL \${ruffle_files} DESTINATION \"\${CMAKE_INSTALL_PREFIX}/flash\")
    else()
        message(WARNING \"Ruffle is missing at ${PELO_RUFFLE_DIR}; run scripts/install-deps.sh\")
    endif()
")
