# One library per subsystem directory; sources are picked up by glob so that
# adding a module never touches the build files.
set(ZEM_PCH_CORE <QtCore/QString> <QtCore/QByteArray> <QtCore/QList> <QtCore/QVariant>
    <QtCore/QHash> <QtCore/QDateTime> <QtSql/QSqlDatabase> <QtSql/QSqlQuery>
    <QtSql/QSqlError> <QtSql/QSqlRecord> <cstdint> <string> <vector>)

# zem_library(name [WIDGETS] DEPENDS lib...)
function(zem_library name)
    cmake_parse_arguments(ARG "WIDGETS" "" "DEPENDS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    list(FILTER sources INCLUDE REGEX "\\.cpp$|\\.h$")
    set(cpp ${sources})
    list(FILTER cpp INCLUDE REGEX "\\.cpp$")
    if(NOT cpp)
        # Nothing built here yet: an interface target keeps dependents linking.
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${name} INTERFACE Qt6::Core Qt6::Sql ${ARG_DEPENDS})
        return()
    endif()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC Qt6::Core Qt6::Sql ${ARG_DEPENDS})
    if(ARG_WIDGETS)
        target_link_libraries(${name} PUBLIC Qt6::Widgets Qt6::Gui)
    endif()
    target_precompile_headers(${name} PRIVATE ${ZEM_PCH_CORE})
endfunction()

# zem_test(name DIR dir [WIDGETS] DEPENDS lib...): one test program per tests/ subdirectory.
function(zem_test name)
    cmake_parse_arguments(ARG "WIDGETS" "DIR" "DEPENDS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
    set(cpp ${sources})
    list(FILTER cpp INCLUDE REGEX "\\.cpp$")
    if(NOT cpp)
        return()
    endif()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} zem_testsupport GTest::gtest GTest::gmock)
    if(ARG_WIDGETS)
        target_link_libraries(${name} PRIVATE zem_testmain_widgets)
    else()
        target_link_libraries(${name} PRIVATE zem_testmain_core)
    endif()
    target_precompile_headers(${name} PRIVATE ${ZEM_PCH_CORE} <gtest/gtest.h>)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
