# brellix_embed(<target> <symbol> <file>): compiles <file>'s bytes into <target> as
#   extern const std::uint8_t <symbol>[]; extern const std::size_t <symbol>_size;
# (namespace Brellix::Embedded), so the program needs no asset folder at run time. The source is
# regenerated whenever the file changes.
function(brellix_embed target symbol file)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  file(READ ${file} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  set(out ${CMAKE_CURRENT_BINARY_DIR}/embedded_${symbol}.cpp)
  set(text "#include <cstddef>\n#include <cstdint>\nnamespace Brellix::Embedded {\n")
  string(APPEND text "extern const std::uint8_t ${symbol}[] = {${bytes}};\n")
  string(APPEND text "extern const std::size_t ${symbol}_size = sizeof ${symbol};\n}\n")
  file(CONFIGURE OUTPUT ${out} CONTENT "${text}" @ONLY)
  target_sources(${target} PRIVATE ${out})
endfunction()
