#pragma once

// The app's window modes; the type itself sits in core, where the scene's services can name it.

#include "engine/core/window_mode.h"
