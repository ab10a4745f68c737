/* The window system: include this one header. */
#ifndef VELMORA_WIN_H
#define VELMORA_WIN_H

#include <velmora/win_calls.h>
#include <velmora/win_constants.h>
#include <velmora/win_graphics.h>
#include <velmora/win_messages.h>
#include <velmora/win_resources.h>
#include <velmora/win_types.h>

#endif
