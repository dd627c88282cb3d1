# Libraries the data layer links into balvora_core.

# PostgreSQL's client library, for COPY into a PostgreSQL database: Qt's driver opens the
# connection and the copy runs on that same connection (and its transaction).
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBPQ REQUIRED IMPORTED_TARGET libpq)
target_link_libraries(balvora_core PUBLIC PkgConfig::LIBPQ)
