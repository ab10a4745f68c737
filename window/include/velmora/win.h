/* The window system: include this one header. */
#pragma once

#include <velmora/win_calls.h>
#include <velmora/win_constants.h>
#include <velmora/win_graphics.h>
#include <velmora/win_messages.h>
#include <velmora/win_resources.h>
#include <velmora/win_types.h>
