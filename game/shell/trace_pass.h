// The state of the game written to the trace at the end of every pass.
#pragma once
#include "platform/system/trace.h"

JsonObject passTraceObject(int pass);
