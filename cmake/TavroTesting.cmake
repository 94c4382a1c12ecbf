# tavro_add_test(NAME name SOURCES files... LIBS targets... LABEL unit|view|e2e|desktop)
# One test executable registered with CTest. Qt tests run offscreen unless
# they are desktop tests, which run in the headless desktop session.
function(tavro_add_test)
  cmake_parse_arguments(T "" "NAME;LABEL" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} tavro_warnings)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set(env ${T_ENV})
  if(NOT T_LABEL STREQUAL "desktop")
    list(APPEND env QT_QPA_PLATFORM=offscreen)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABEL}" ENVIRONMENT "${env}")
endfunction()
