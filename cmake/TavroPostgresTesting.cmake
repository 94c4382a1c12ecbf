# tavro_test_on_postgres(TEST name [SERVERS])
# Gives a CTest test the private PostgreSQL cluster of the run: the
# "tavro_postgres" fixture (scripts/pg-test-cluster) starts it once before the
# first test that needs it and stops it after the last one. The test sees
# TAVRO_TEST_POSTGRES_URL (the cluster's maintenance database); with SERVERS
# it also sees TAVRO_TEST_DATABASE=postgres, so the tavro-server processes it
# starts each get a fresh database there instead of SQLite.
include_guard(GLOBAL)

set(TAVRO_PG_TEST_DIR "${CMAKE_BINARY_DIR}/pg-test-cluster")
# Unix socket paths are limited to about 100 bytes.
string(LENGTH "${TAVRO_PG_TEST_DIR}/sock/.s.PGSQL.55432" _tavro_pg_socket_length)
if(_tavro_pg_socket_length GREATER 100)
  string(MD5 _tavro_pg_hash "${CMAKE_BINARY_DIR}")
  string(SUBSTRING "${_tavro_pg_hash}" 0 12 _tavro_pg_hash)
  set(TAVRO_PG_TEST_SOCKET_DIR "/tmp/tavro-pg-${_tavro_pg_hash}")
else()
  set(TAVRO_PG_TEST_SOCKET_DIR "${TAVRO_PG_TEST_DIR}/sock")
endif()
# Only the socket is served, so the port just names it.
set(TAVRO_PG_TEST_PORT 55432)
set(TAVRO_PG_TEST_URL
  "postgresql:///postgres?host=${TAVRO_PG_TEST_SOCKET_DIR}&port=${TAVRO_PG_TEST_PORT}&user=tavro_test")

function(tavro_test_on_postgres)
  cmake_parse_arguments(P "SERVERS" "TEST" "" ${ARGN})
  get_property(registered GLOBAL PROPERTY TAVRO_PG_TEST_FIXTURE)
  if(NOT registered)
    set_property(GLOBAL PROPERTY TAVRO_PG_TEST_FIXTURE ON)
    set(script "${PROJECT_SOURCE_DIR}/scripts/pg-test-cluster")
    add_test(NAME tavro_postgres_cluster_start
      COMMAND "${script}" start "${TAVRO_PG_TEST_DIR}" "${TAVRO_PG_TEST_SOCKET_DIR}" ${TAVRO_PG_TEST_PORT})
    add_test(NAME tavro_postgres_cluster_stop
      COMMAND "${script}" stop "${TAVRO_PG_TEST_DIR}" "${TAVRO_PG_TEST_SOCKET_DIR}")
    set_tests_properties(tavro_postgres_cluster_start PROPERTIES
      FIXTURES_SETUP tavro_postgres LABELS "fixture" TIMEOUT 120)
    set_tests_properties(tavro_postgres_cluster_stop PROPERTIES
      FIXTURES_CLEANUP tavro_postgres LABELS "fixture" TIMEOUT 60)
  endif()
  set_property(TEST ${P_TEST} APPEND PROPERTY FIXTURES_REQUIRED tavro_postgres)
  set_property(TEST ${P_TEST} APPEND PROPERTY ENVIRONMENT "TAVRO_TEST_POSTGRES_URL=${TAVRO_PG_TEST_URL}")
  if(P_SERVERS)
    set_property(TEST ${P_TEST} APPEND PROPERTY ENVIRONMENT "TAVRO_TEST_DATABASE=postgres")
  endif()
endfunction()
