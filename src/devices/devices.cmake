# Libraries the device layer links.

# Label printing through the spooler: the Windows spooler there, libcups (CUPS) elsewhere.
if(WIN32)
  target_link_libraries(balvora_devices PUBLIC winspool)
else()
  find_package(Cups REQUIRED)
  target_link_libraries(balvora_devices PUBLIC Cups::Cups)
endif()

# Fingerprint reader: libfprint (it pulls GLib in through its pkg-config file).
find_package(PkgConfig REQUIRED)
pkg_check_modules(FPRINT REQUIRED IMPORTED_TARGET libfprint-2)
target_link_libraries(balvora_devices PUBLIC PkgConfig::FPRINT)

# Label pictures: QPainter and QImage, with libzint for the bar codes (no pkg-config file).
target_link_libraries(balvora_devices PUBLIC Qt6::Gui)
find_path(ZINT_INCLUDE_DIR zint.h REQUIRED)
find_library(ZINT_LIBRARY zint REQUIRED)
target_include_directories(balvora_devices PRIVATE ${ZINT_INCLUDE_DIR})
target_link_libraries(balvora_devices PUBLIC ${ZINT_LIBRARY})
