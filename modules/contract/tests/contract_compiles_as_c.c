/* The contract is a C header: plug-ins may be written in C. */
#include <velmora/access_module.h>

_Static_assert(AM_PIXEL_BUFFER_SIZE(24, 101, 2) == 3 * 104 * 2, "rows padded to 4 pixels");
_Static_assert(AM_MP_HIGH(AM_MP_PAIR(3, 7)) == 7 && AM_MP_LOW(AM_MP_PAIR(3, 7)) == 3,
               "two 16-bit words");
_Static_assert(AM_VERSION(1, 1) == AM_HOST_INTERFACE_VERSION, "1.01");
