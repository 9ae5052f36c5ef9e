# Run as a test with -P: fails when a file of halveric includes a header of a
# folder that stands above its own. From the top down: front, auftraege (the
# batch jobs), search, then neuro and knowledge side by side (neither may
# include the other), then board. A folder that is not in this order is
# refused too, so a new folder has to be given its place here first.
if(NOT DEFINED WURZEL)
  message(FATAL_ERROR "call with -DWURZEL=<engine-b folder>")
endif()

set(rang_front 4)
set(rang_auftraege 3)
set(rang_search 2)
set(rang_neuro 1)
set(rang_knowledge 1)
set(rang_board 0)
set(ordner front auftraege search neuro knowledge board)

set(verstoesse "")
set(dateien 0)
foreach(eigener IN LISTS ordner)
  file(GLOB quellen RELATIVE ${WURZEL} ${WURZEL}/${eigener}/*.h ${WURZEL}/${eigener}/*.cpp)
  foreach(quelle IN LISTS quellen)
    math(EXPR dateien "${dateien} + 1")
    file(STRINGS ${WURZEL}/${quelle} einbindungen REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(zeile IN LISTS einbindungen)
      string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" pfad "${zeile}")
      # A name without a folder is found beside the including file.
      if(NOT pfad MATCHES "/")
        continue()
      endif()
      string(REGEX REPLACE "/.*$" "" ziel "${pfad}")
      if(ziel STREQUAL eigener)
        continue()
      endif()
      if(NOT DEFINED rang_${ziel})
        list(APPEND verstoesse "${quelle}: \"${pfad}\" is in no folder of the order")
      elseif(NOT rang_${ziel} LESS rang_${eigener})
        list(APPEND verstoesse "${quelle}: \"${pfad}\" (${ziel}/ is not below ${eigener}/)")
      endif()
    endforeach()
  endforeach()
endforeach()

# A wrong root would find no file and pass for nothing.
if(dateien EQUAL 0)
  message(FATAL_ERROR "no source file found under ${WURZEL}")
endif()
if(verstoesse)
  list(JOIN verstoesse "\n  " text)
  message(FATAL_ERROR "includes against the folder order:\n  ${text}")
endif()
message(STATUS "${dateien} files, every include goes down the folder order")
