# tavro_test_on_postgres(TEST name [SERVERS])
# Gives a CTest test the private PostgreSQL cluster of the run: the
# "tavro_postgres" fixture (scripts/pg-test-cluster) starts it once before the
# first test that needs it and stops it after the last one. The test sees
# TAVRO_TEST_POSTGRES_URL (the cluster's maintenance database); with SERVERS
# it also sees TAVRO_TEST_DATABASE=postgres, so the tavro-server processes it
# starts each get a fresh database there instead of SQLite.
include_guard(GLOBAL)

function(tavro_test_on_postgres)
  cmake_parse_arguments(P "SERVERS" "TEST" "" ${ARGN})
  set(cluster_dir "${CMAKE_BINARY_DIR}/pg-test-cluster")
  # Unix socket paths are limited to about 100 bytes.
  string(LENGTH "${cluster_dir}/sock/.s.PGSQL.55432" socket_length)
  if(socket_length GREATER 100)
    string(MD5 hash "${CMAKE_BINARY_DIR}")
    string(SUBSTRING "${hash}" 0 12 hash)
    set(socket_dir "/tmp/tavro-pg-${hash}")
  else()
    set(socket_dir "${cluster_dir}/sock")
  endif()
  # Only the socket is served, so the port just names it.
  set(port 55432)
  set(url
    "postgresql:///postgres?host=${socket_dir}&port=${port}&user=tavro_test")
  get_property(registered GLOBAL PROPERTY TAVRO_PG_TEST_FIXTURE)
  if(NOT registered)
    set_property(GLOBAL PROPERTY TAVRO_PG_TEST_FIXTURE ON)
    set(script "${PROJECT_SOURCE_DIR}/scripts/pg-test-cluster")
    add_test(NAME tavro_postgres_cluster_start
      COMMAND "${script}" start "${cluster_dir}" "${socket_dir}" ${port})
    add_test(NAME tavro_postgres_cluster_stop
      COMMAND "${script}" stop "${cluster_dir}" "${socket_dir}")
    set_tests_properties(tavro_postgres_cluster_start PROPERTIES
      FIXTURES_SETUP tavro_postgres LABELS "fixture" TIMEOUT 120)
    set_tests_properties(tavro_postgres_cluster_stop PROPERTIES
      FIXTURES_CLEANUP tavro_postgres LABELS "fixture" TIMEOUT 60)
  endif()
  set_property(TEST ${P_TEST} APPEND PROPERTY FIXTURES_REQUIRED tavro_postgres)
  set_property(TEST ${P_TEST} APPEND PROPERTY ENVIRONMENT "TAVRO_TEST_POSTGRES_URL=${url}")
  if(P_SERVERS)
    set_property(TEST ${P_TEST} APPEND PROPERTY ENVIRONMENT "TAVRO_TEST_DATABASE=postgres")
  endif()
endfunction()
