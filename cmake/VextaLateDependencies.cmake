# Build-order dependencies on targets that may be declared later in the tree
# (some by deferred calls), or not at all in a given configuration. Each
# pair is added once the whole project is configured, when both exist.
#
#   vexta_late_dependencies(USERS a b NEEDS c d)
function(vexta_late_dependencies)
  cmake_parse_arguments(L "" "" "USERS;NEEDS" ${ARGN})
  foreach(user IN LISTS L_USERS)
    foreach(need IN LISTS L_NEEDS)
      set_property(GLOBAL APPEND PROPERTY VEXTA_LATE_DEPENDENCIES "${user}>${need}")
    endforeach()
  endforeach()
endfunction()

# Called once, deferred from the top directory after every subdirectory.
function(vexta_add_late_dependencies)
  get_property(pairs GLOBAL PROPERTY VEXTA_LATE_DEPENDENCIES)
  foreach(pair IN LISTS pairs)
    string(REPLACE ">" ";" ends "${pair}")
    list(GET ends 0 user)
    list(GET ends 1 need)
    if(TARGET ${user} AND TARGET ${need})
      add_dependencies(${user} ${need})
    endif()
  endforeach()
endfunction()
