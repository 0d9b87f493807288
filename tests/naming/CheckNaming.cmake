cmake_minimum_required(VERSION 3.25)
# Fails when a name breaks the naming rule of the sources, which .clang-tidy beside this script states
# for clang-tidy: data members (private ones included), parameters and variables are lowerCamelCase, with no
# trailing underscore. Two ways to run it:
#   cmake -DCLANG_TIDY=<clang-tidy> -DRUN_CLANG_TIDY=<run-clang-tidy> -DBUILD_DIR=<build> -DSOURCE_DIR=<repo>
#         -P CheckNaming.cmake
#     checks every file of src/ and apps/ in the build's compile_commands.json, with the headers they include;
#   cmake -DCLANG_TIDY=<clang-tidy> -DSOURCE_DIR=<repo> -DFIXTURE=<header> -DEXPECT=<name;name...>
#         -P CheckNaming.cmake
#     checks one header alone, and passes only when the check rejects every name of EXPECT in it.
set(config "${CMAKE_CURRENT_LIST_DIR}/.clang-tidy")

if(DEFINED FIXTURE)
  execute_process(COMMAND "${CLANG_TIDY}" "--config-file=${config}" "${FIXTURE}" -- -x c++ -std=c++20
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(missed "")
  foreach(name IN LISTS EXPECT)
    string(REGEX MATCH "invalid case style for [a-z ]+ '${name}'" rejected "${out}")
    if(NOT rejected)
      list(APPEND missed "${name}")
    endif()
  endforeach()
  if(status EQUAL 0 OR missed)
    message(FATAL_ERROR
            "the naming check let through ${missed} in ${FIXTURE} (status ${status}):\n${out}${err}")
  endif()
  return()
endif()

# run-clang-tidy takes a regular expression of the files to check, and the configuration as text.
string(REGEX REPLACE "([][.+*?()^$|\\\\])" "\\\\\\1" root "${SOURCE_DIR}")
file(READ "${config}" settings)
execute_process(COMMAND "${RUN_CLANG_TIDY}" -quiet -j 4 -p "${BUILD_DIR}" "-clang-tidy-binary=${CLANG_TIDY}"
                        "-config=${settings}" "^${root}/(src|apps)/"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  # One line per fault, without colours, brackets (which would nest the list) or repeats.
  string(ASCII 27 escape)
  string(REGEX REPLACE "${escape}\\[[0-9;]*m" "" out "${out}${err}")
  string(REPLACE "[" "(" out "${out}")
  string(REPLACE "]" ")" out "${out}")
  string(REGEX MATCHALL "[^\n]*(error|warning):[^\n]*" faults "${out}")
  list(REMOVE_DUPLICATES faults)
  list(JOIN faults "\n" faults)
  message(FATAL_ERROR "names that break the naming rule (tests/naming/.clang-tidy), or a file clang-tidy "
                      "cannot read:\n${faults}")
endif()
