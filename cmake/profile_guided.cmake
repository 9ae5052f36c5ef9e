# Profile-guided optimisation of the release programs, in two builds of the
# same tree. PGO=generate instruments the code, and its target pgo_training
# runs the engines' benchmarks, which leave a profile of where the time goes
# in PGO_PROFILE_DIR. PGO=use then compiles with that profile: hot branches
# laid out straight, hot calls inlined, cold code kept small. scripts/setup
# runs both in turn. The sanitizer and Windows builds never use it: they
# exist to check the code and to carry it elsewhere, not for speed.
set(PGO "" CACHE STRING "Profile-guided optimisation: empty, generate or use")
set_property(CACHE PGO PROPERTY STRINGS "" generate use)
set(PGO_PROFILE_DIR "${PROJECT_SOURCE_DIR}/build/pgo-profile" CACHE PATH
    "Where the training runs of PGO=generate write the profile that PGO=use reads")

if(PGO AND (SANITIZE OR CMAKE_CROSSCOMPILING OR NOT CMAKE_BUILD_TYPE STREQUAL "Release"))
  message(FATAL_ERROR "PGO is for the native release build only")
endif()

# GCC names each object's profile after the object file's path; made relative
# to the build folder, the names of the instrumented build and of the
# optimised build, each in its own folder, are the same.
set(pgo_profile_names -fprofile-prefix-path=${CMAKE_BINARY_DIR})

if(PGO STREQUAL "generate")
  # Atomic counters: halveric's benchmark searches with two threads too.
  add_compile_options(-fprofile-generate=${PGO_PROFILE_DIR} ${pgo_profile_names} -fprofile-update=atomic)
  add_link_options(-fprofile-generate=${PGO_PROFILE_DIR})
elseif(PGO STREQUAL "use")
  file(GLOB pgo_profiles "${PGO_PROFILE_DIR}/*.gcda")
  if(NOT pgo_profiles)
    message(WARNING "No profile in ${PGO_PROFILE_DIR}: building without profile-guided optimisation")
  else()
    # Code that the training never ran (other editions, the xboard drivers,
    # the batch modes) is compiled as without a profile rather than for size.
    # A source changed since the training gets a warning for each function
    # whose profile no longer fits it, and that function is compiled without.
    add_compile_options(-fprofile-use=${PGO_PROFILE_DIR} ${pgo_profile_names} -fprofile-partial-training
                        -Wno-missing-profile -Wno-error=coverage-mismatch)
  endif()
elseif(PGO)
  message(FATAL_ERROR "PGO must be empty, generate or use")
endif()

# The training: each engine's own speed benchmarks, short, run by the
# programs and benchmark programs that link the same engine libraries. It
# runs again only when one of them was rebuilt; a profile left from an earlier
# run would be merged into, so it is removed first.
function(pgo_train program)
  if(TARGET ${program})
    set(pgo_runs ${pgo_runs} COMMAND ${ARGN} PARENT_SCOPE)
    set(pgo_programs ${pgo_programs} ${program} PARENT_SCOPE)
  endif()
endfunction()

function(add_pgo_training)
  set(pgo_runs "")
  set(pgo_programs "")
  pgo_train(varnok3 $<TARGET_FILE:varnok3> bench 1 9)
  pgo_train(tovek_search_bench $<TARGET_FILE:tovek_search_bench> 10)
  pgo_train(tovek_perft_bench $<TARGET_FILE:tovek_perft_bench> 5)
  pgo_train(tovek sh -c "printf 'uci\\nposition startpos\\ngo perft 5\\n' | $<TARGET_FILE:tovek>")
  pgo_train(halveric_suche_bench $<TARGET_FILE:halveric_suche_bench> 8)
  set(stamp ${CMAKE_BINARY_DIR}/pgo-training.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${PGO_PROFILE_DIR}
    ${pgo_runs}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${pgo_programs}
    COMMENT "Training runs for the profile in ${PGO_PROFILE_DIR}"
    VERBATIM USES_TERMINAL)
  add_custom_target(pgo_training DEPENDS ${stamp})
endfunction()
if(PGO STREQUAL "generate")
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL add_pgo_training)
endif()
