# The examples: one program per source of the same name, and those that call Xlib
# themselves. Read by the build in the source tree and by the CMakeLists.txt installed
# beside the examples.
set(hierarchy_examples
  chained_streams
  file_operations
  first_program
  icon_on_display
  icon_size
  list_folder
  numbered_lines
  path_and_text_helpers
  tree_copy
  version_info
  write_and_seek)
set(hierarchy_examples_using_x11 icon_on_display icon_size)
