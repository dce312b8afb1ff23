// tinygltf compiled into the page: the desktop links Debian's shared library,
// built from this same header, which the browser cannot load. Its image
// decoding and writing are stb's, compiled here too and private to this file.
#define TINYGLTF_IMPLEMENTATION
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <tiny_gltf.h>
