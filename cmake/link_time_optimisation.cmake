# Link-time optimisation of the release programs and of the benchmark programs
# that measure their speed: the compiler optimises each program whole, across
# its source files (inlining the board's small functions into the search).
# Every object is compiled "fat", with both its ordinary code and the
# compiler's intermediate form. The programs are optimised from the
# intermediate form; the tests and tools link the ordinary code of the same
# libraries, so that dozens of test programs do not each repeat the whole
# optimisation.
# Not for the sanitizer and Windows builds, nor for the instrumented build of
# profile-guided optimisation, whose profile is taken per object anyway.
option(LTO "Link-time optimisation of the release programs" ON)

set(LTO_EXECUTABLES
    varnok3 varnok2 varnok1 halveric tovek
    varnok3_eval_bench halveric_suche_bench tovek_perft_bench tovek_search_bench)

# Every executable of the tree: the listed ones are optimised whole, the rest
# told not to be (GCC would otherwise optimise any link of such objects whole).
function(link_time_optimise_executables directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      if(target IN_LIST LTO_EXECUTABLES)
        set_property(TARGET ${target} APPEND PROPERTY LINK_OPTIONS -flto=auto)
      else()
        set_property(TARGET ${target} APPEND PROPERTY LINK_OPTIONS -fno-lto)
      endif()
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    link_time_optimise_executables(${subdirectory})
  endforeach()
endfunction()

if(LTO AND CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT SANITIZE AND NOT CMAKE_CROSSCOMPILING
   AND NOT PGO STREQUAL "generate")
  add_compile_options(-flto=auto -ffat-lto-objects)
  # Archives of such objects need the compiler's wrappers of ar and ranlib,
  # which index the intermediate form too.
  set(CMAKE_AR ${CMAKE_CXX_COMPILER_AR})
  set(CMAKE_RANLIB ${CMAKE_CXX_COMPILER_RANLIB})
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL link_time_optimise_executables ${PROJECT_SOURCE_DIR})
endif()
