// The kit: the 2D graphics, controller, sound and system layer the game is
// written against, gathered for the modules above the platform. It is the
// only place that talks to SDL, the clock, the file system or threads. Its
// areas, lowest first: system; render, audio and input on it; desktop on
// them all. Code inside the platform includes the area headers it needs,
// never this one.
#pragma once

#include "platform/audio/audio.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/runtime.h"
#include "platform/input/input.h"
#include "platform/render/frame_view.h"
#include "platform/render/render.h"
#include "platform/system/run_options.h"
#include "platform/system/system.h"
