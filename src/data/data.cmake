# Libraries the data layer links.

# libpq: the statement bound (statementbound.cpp) reaches a PostgreSQL session's socket through
# it, and the resend copies into PostgreSQL with COPY on the connection Qt's driver opened.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBPQ REQUIRED IMPORTED_TARGET libpq)
target_link_libraries(balvora_data PUBLIC PkgConfig::LIBPQ)
target_compile_definitions(balvora_data PRIVATE BALVORA_HAVE_LIBPQ)

# ODBC: query timeouts for SQL Server statements.
find_package(ODBC QUIET)
if(ODBC_FOUND)
  target_link_libraries(balvora_data PRIVATE ODBC::ODBC)
  target_compile_definitions(balvora_data PRIVATE BALVORA_HAVE_ODBC)
else()
  message(WARNING "ODBC not found: SQL Server statements are not bounded by a query timeout")
endif()

# SQLite's own library: the update scripts run every statement of a script file, which Qt's
# driver would stop after the first.
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
target_link_libraries(balvora_data PUBLIC PkgConfig::SQLITE3)
