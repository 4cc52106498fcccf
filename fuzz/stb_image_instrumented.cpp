// The image decoder compiled into the image fuzzer with coverage: the system's shared copy is
// built without it, and the fuzzer would be blind inside it.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
