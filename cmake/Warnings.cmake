# Common compile options for every target of the project.
function(zorvane_set_warnings target)
  # The option structs of the services give every member a default, and a caller names only the
  # members it sets: -Wextra's warning about the members left out says nothing there.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
endfunction()
