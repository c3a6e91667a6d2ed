# One static library per layer folder, linked only to the layers below it, so that a call against
# the order of the layers does not link.

# zk_layer(name dir [QT] [EXCLUDE file...] [LINKS target...]): the library zk_<name> of the folder's
# sources, linked to LINKS (the layers right below it; theirs come along).
function(zk_layer name dir)
    cmake_parse_arguments(ARG "QT" "" "EXCLUDE;LINKS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
         ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.h)
    foreach(excluded IN LISTS ARG_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "/${dir}/${excluded}$")
    endforeach()
    set(cpp_sources ${sources})
    list(FILTER cpp_sources INCLUDE REGEX "\\.cpp$")
    if(NOT cpp_sources)
        # A layer that has no code yet still gets its target.
        set(placeholder ${CMAKE_BINARY_DIR}/generated/empty_${name}.cpp)
        file(WRITE ${placeholder} "// ${name}: no sources yet\n")
        list(APPEND sources ${placeholder})
    endif()
    add_library(zk_${name} STATIC ${sources})
    target_include_directories(zk_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(zk_${name} PUBLIC ${ARG_LINKS})
    if(ARG_QT)
        target_link_libraries(zk_${name} PUBLIC Qt6::Widgets Qt6::PrintSupport)
    endif()
    zk_link_check(${name})
endfunction()

# A static library's undefined symbols show only when a program pulls its objects in. This program
# takes every object of the layer and nothing but the layers it links, so a layer that calls a
# layer above it (or one it does not link) fails to build here, naming the symbol.
function(zk_link_check name)
    set(stub ${CMAKE_BINARY_DIR}/generated/layer_link_check.cpp)
    if(NOT EXISTS ${stub})
        file(WRITE ${stub}
             "// Links every object of one layer with the layers below it.\n"
             "int main() { return 0; }\n")
    endif()
    add_executable(zk_${name}_link_check ${stub})
    set_target_properties(zk_${name}_link_check PROPERTIES AUTOMOC OFF UNITY_BUILD OFF)
    target_link_libraries(zk_${name}_link_check PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,zk_${name}>")
endfunction()
