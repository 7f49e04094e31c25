# One library per subsystem directory; sources are picked up by glob so that
# adding a module never touches the build files.
set(ZEM_PCH_CORE <QtCore/QString> <QtCore/QByteArray> <QtCore/QList> <QtCore/QVariant>
    <QtCore/QHash> <QtCore/QDateTime> <QtCore/QTimer> <QtCore/QFile> <QtCore/QDir>
    <QtSql/QSqlDatabase> <QtSql/QSqlQuery> <QtSql/QSqlError> <QtSql/QSqlRecord>
    <cstdint> <string> <vector>)
set(ZEM_PCH_WIDGETS <QtWidgets/QWidget> <QtWidgets/QDialog> <QtWidgets/QLabel>
    <QtWidgets/QPushButton> <QtWidgets/QLineEdit> <QtWidgets/QBoxLayout>
    <QtWidgets/QGridLayout> <QtWidgets/QTableWidget> <QtWidgets/QRadioButton>
    <QtWidgets/QCheckBox> <QtWidgets/QFrame> <QtWidgets/QMessageBox> <QtGui/QKeyEvent>)

# Precompiled headers are built once per kind and reused by every target of that kind: a
# clean build otherwise spends a quarter of its time compiling the same Qt headers again.
function(zem_pch_owner name)
    cmake_parse_arguments(ARG "" "" "HEADERS;LINKS" ${ARGN})
    set(stub ${CMAKE_BINARY_DIR}/pch/${name}.cpp)
    if(NOT EXISTS ${stub})
        file(WRITE ${stub} "// Owner of a shared precompiled header.\n")
    endif()
    add_library(${name} STATIC ${stub})
    target_link_libraries(${name} PRIVATE ${ARG_LINKS})
    target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
endfunction()

zem_pch_owner(zem_pch_core HEADERS ${ZEM_PCH_CORE} LINKS Qt6::Core Qt6::Sql)
zem_pch_owner(zem_pch_widgets HEADERS ${ZEM_PCH_CORE} ${ZEM_PCH_WIDGETS}
    LINKS Qt6::Core Qt6::Sql Qt6::Widgets)
zem_pch_owner(zem_pch_test HEADERS ${ZEM_PCH_CORE} <gtest/gtest.h>
    LINKS Qt6::Core Qt6::Sql GTest::gtest)
zem_pch_owner(zem_pch_test_widgets HEADERS ${ZEM_PCH_CORE} ${ZEM_PCH_WIDGETS} <gtest/gtest.h>
    LINKS Qt6::Core Qt6::Sql Qt6::Widgets GTest::gtest)

# Unity builds: several sources compiled as one keep a clean build short on small CI
# machines. File-local names must therefore be distinct within a library or test program.
option(ZEM_UNITY_BUILD "Compile each library and test program in batches" ON)
set(ZEM_UNITY_BATCH 8 CACHE STRING "Sources per unity batch")

function(zem_unity target)
    if(ZEM_UNITY_BUILD)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON
            UNITY_BUILD_BATCH_SIZE ${ZEM_UNITY_BATCH})
    endif()
endfunction()

# zem_library(name [WIDGETS] DEPENDS lib...)
function(zem_library name)
    cmake_parse_arguments(ARG "WIDGETS" "" "DEPENDS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    list(FILTER sources INCLUDE REGEX "\\.cpp$|\\.h$")
    # A folder with a CMakeLists.txt of its own is a library of its own.
    file(GLOB_RECURSE nested CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
    foreach(list_file ${nested})
        get_filename_component(folder ${list_file} DIRECTORY)
        foreach(source ${sources})
            string(FIND "${source}" "${folder}/" at)
            if(at EQUAL 0)
                list(REMOVE_ITEM sources ${source})
            endif()
        endforeach()
    endforeach()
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
    if(ARG_WIDGETS)
        target_precompile_headers(${name} REUSE_FROM zem_pch_widgets)
    else()
        target_precompile_headers(${name} REUSE_FROM zem_pch_core)
    endif()
    zem_unity(${name})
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
    if(ARG_WIDGETS)
        target_precompile_headers(${name} REUSE_FROM zem_pch_test_widgets)
    else()
        target_precompile_headers(${name} REUSE_FROM zem_pch_test)
    endif()
    zem_unity(${name})
    # Test fixtures live in anonymous namespaces; batched with other files GCC takes them
    # for header types and warns.
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# zem_expect_widget_free(lib...): stops the configuration when one of the libraries under
# the windows reaches Qt Widgets through any of its links.
function(zem_expect_widget_free)
    foreach(library ${ARGN})
        if(NOT TARGET ${library})
            continue()
        endif()
        set(seen "")
        set(queue ${library})
        while(queue)
            list(POP_FRONT queue item)
            string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
            if(item IN_LIST seen OR NOT TARGET ${item})
                continue()
            endif()
            list(APPEND seen ${item})
            if(item STREQUAL "Qt6::Widgets")
                message(FATAL_ERROR "${library} is under the windows but links Qt Widgets")
            endif()
            get_target_property(links ${item} INTERFACE_LINK_LIBRARIES)
            if(links)
                list(APPEND queue ${links})
            endif()
        endwhile()
    endforeach()
endfunction()
