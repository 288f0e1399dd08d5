# cmake -DSOURCE_DIR=<tree> -DLAYERS=<base;media;...> [-DROOMS=<packing/job;packing/information;...>]
#       -P CheckLayerIncludes.cmake
# Fails when a source file of a layer includes a header of a higher layer, or a file under dlls/
# includes any of the program's layers but base (our DLLs link base and their own code only). The
# rooms of a layer (its folders, lowest first) keep the same order among themselves: a file of a
# room includes no header of a higher room. Every such include is listed.
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR OR NOT LAYERS)
    message(FATAL_ERROR "SOURCE_DIR and LAYERS must be given")
endif()

set(violations)

# check_order(<folders, lowest first> <depth>): a folder is <depth> path names ("media", or
# "packing/job"); an include names a folder by its first <depth> names.
function(check_order folders depth)
    set(allowed)
    set(name "[^\"/]+")
    set(prefix "${name}")
    if(depth EQUAL 2)
        set(prefix "${name}/${name}")
    endif()
    foreach(folder ${folders} dlls)
        if(folder STREQUAL "dlls")
            if(NOT depth EQUAL 1)
                break()
            endif()
            set(allowed base)
        endif()
        file(GLOB_RECURSE files LIST_DIRECTORIES false "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp"
             "${SOURCE_DIR}/${folder}/*.c" "${SOURCE_DIR}/${folder}/*.rc")
        foreach(file ${files})
            file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"${prefix}/")
            foreach(line ${includes})
                string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"(${prefix})/.*$" "\\1" top "${line}")
                if(top IN_LIST folders AND NOT top IN_LIST allowed AND NOT top STREQUAL folder)
                    file(RELATIVE_PATH shown "${SOURCE_DIR}" "${file}")
                    list(APPEND violations "${shown}: ${line}")
                endif()
            endforeach()
        endforeach()
        # A folder may include itself and the folders below it.
        if(NOT folder STREQUAL "dlls")
            list(APPEND allowed ${folder})
        endif()
    endforeach()
    set(violations ${violations} PARENT_SCOPE)
endfunction()

check_order("${LAYERS}" 1)
if(ROOMS)
    check_order("${ROOMS}" 2)
endif()

if(violations)
    list(JOIN violations "\n  " shown)
    message(FATAL_ERROR "Includes of a higher layer or room:\n  ${shown}")
endif()
