# Files compiled into the executable. Content rules call quorvel_add_resource();
# quorvel_finish_resources() turns the collected list into an object library.
define_property(GLOBAL PROPERTY QUORVEL_RESOURCE_NAMES BRIEF_DOCS "archive names" FULL_DOCS "archive names")
define_property(GLOBAL PROPERTY QUORVEL_RESOURCE_FILES BRIEF_DOCS "files" FULL_DOCS "files")
define_property(GLOBAL PROPERTY QUORVEL_RESOURCE_TARGETS BRIEF_DOCS "targets" FULL_DOCS "targets")

# quorvel_add_resource(<archive name> <file> [<target that makes it>])
function(quorvel_add_resource name file)
  set_property(GLOBAL APPEND PROPERTY QUORVEL_RESOURCE_NAMES "${name}")
  set_property(GLOBAL APPEND PROPERTY QUORVEL_RESOURCE_FILES "${file}")
  if(ARGC GREATER 2)
    set_property(GLOBAL APPEND PROPERTY QUORVEL_RESOURCE_TARGETS "${ARGV2}")
  endif()
endfunction()

function(quorvel_finish_resources)
  get_property(names GLOBAL PROPERTY QUORVEL_RESOURCE_NAMES)
  get_property(files GLOBAL PROPERTY QUORVEL_RESOURCE_FILES)
  get_property(targets GLOBAL PROPERTY QUORVEL_RESOURCE_TARGETS)
  set(asm "${CMAKE_BINARY_DIR}/generated/resources.S")
  set(cpp "${CMAKE_BINARY_DIR}/generated/resources.cpp")
  set(asm_text "")
  set(decl_text "")
  set(table_text "")
  list(LENGTH names count)
  set(i 0)
  foreach(name file IN ZIP_LISTS names files)
    string(APPEND asm_text
      "    .section .rodata.qvres${i},\"a\"\n    .balign 16\n    .global qvres_${i}_begin\n    .global qvres_${i}_end\n"
      "qvres_${i}_begin:\n    .incbin \"${file}\"\nqvres_${i}_end:\n    .byte 0\n")
    string(APPEND decl_text "extern const unsigned char qvres_${i}_begin[];\nextern const unsigned char qvres_${i}_end[];\n")
    string(APPEND table_text "    {\"${name}\", qvres_${i}_begin, qvres_${i}_end},\n")
    math(EXPR i "${i} + 1")
  endforeach()
  string(APPEND asm_text "    .section .note.GNU-stack,\"\",@progbits\n")
  if(count EQUAL 0)
    set(table_text "    {nullptr, nullptr, nullptr},\n")
  endif()
  file(CONFIGURE OUTPUT "${asm}" CONTENT "${asm_text}" @ONLY)
  file(CONFIGURE OUTPUT "${cpp}" CONTENT
"// Generated: the table of files compiled into the program.
#include \"util/ResourceArchive.h\"
extern \"C\" {
${decl_text}}
namespace {
const quorvel::util::EmbeddedFile kFiles[] = {
${table_text}};
const bool kRegistered = quorvel::util::ResourceArchive::registerEmbedded(kFiles, ${count});
}
" @ONLY)
  add_library(quorvel_resources OBJECT "${asm}" "${cpp}")
  target_link_libraries(quorvel_resources PRIVATE quorvel_core)
  set_source_files_properties("${asm}" PROPERTIES OBJECT_DEPENDS "${files}")
  if(targets)
    add_dependencies(quorvel_resources ${targets})
  endif()
endfunction()
