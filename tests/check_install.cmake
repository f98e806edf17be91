# Installs the build into a temporary prefix, then builds and runs a small
# consumer through pkg-config and through find_package(zuva).
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "failed: ${ARGN}\n${out}\n${err}")
  endif()
  set(last_output "${out}" PARENT_SCOPE)
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
file(GLOB_RECURSE pc_files ${prefix}/*/zuva.pc)
list(GET pc_files 0 pc_file)
get_filename_component(pc_dir ${pc_file} DIRECTORY)
get_filename_component(libdir ${pc_dir} DIRECTORY)

# pkg-config
set(ENV{PKG_CONFIG_PATH} ${pc_dir})
if(SHARED)
  run(pkg-config --cflags --libs zuva)
else()
  run(pkg-config --static --cflags --libs zuva)
endif()
string(STRIP "${last_output}" flags)
separate_arguments(flags UNIX_COMMAND "${flags}")
separate_arguments(extra UNIX_COMMAND "${EXTRA_FLAGS}")
run(${CC} -std=c99 -Wall -Werror ${extra} ${SOURCE_DIR}/tests/consumer/main.c ${flags}
    -Wl,-rpath,${libdir} -o ${WORK_DIR}/consumer_pkgconfig)
run(${WORK_DIR}/consumer_pkgconfig)
message(STATUS "pkg-config consumer: ${last_output}")

# find_package
run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/consumer -B ${WORK_DIR}/cmake_consumer
    -G ${GENERATOR} -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM} -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_C_COMPILER=${CC} "-DCMAKE_C_FLAGS=${EXTRA_FLAGS}"
    "-DCMAKE_EXE_LINKER_FLAGS=${EXTRA_FLAGS}")
run(${CMAKE_COMMAND} --build ${WORK_DIR}/cmake_consumer)
run(${WORK_DIR}/cmake_consumer/consumer)
message(STATUS "find_package consumer: ${last_output}")

# The installed command finds the installed library through an RPATH
# relative to itself: with its prefix moved and no LD_LIBRARY_PATH, it
# runs, on the library of the moved prefix.
if(COMMAND_PATH)
  set(moved ${WORK_DIR}/moved)
  file(RENAME ${prefix} ${moved})
  unset(ENV{LD_LIBRARY_PATH})
  run(${moved}/${COMMAND_PATH} --language=ru ${SOURCE_DIR}/examples/ru.KOI8-R.LF.txt)
  if(NOT last_output MATCHES "^KOI8-R Cyrillic")
    message(FATAL_ERROR "the installed command said: ${last_output}")
  endif()
  set(answer "${last_output}")
  find_program(LDD ldd)
  if(LDD AND SHARED)
    run(${LDD} ${moved}/${COMMAND_PATH})
    if(NOT last_output MATCHES "libzuva[^\n]*=> ${moved}/")
      message(FATAL_ERROR "the installed command loads another library than the moved prefix's:\n${last_output}")
    endif()
  endif()
  message(STATUS "installed command, moved prefix: ${answer}")
endif()
