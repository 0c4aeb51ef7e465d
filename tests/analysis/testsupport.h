#pragma once

// The test support of the engine's and the window's tests, a header per
// concern; this one brings them all in for a test that uses several.

#include "filelocks.h"
#include "outputpipe.h"
#include "procreadings.h"
#include "programruns.h"
#include "recordingfrontend.h"
#include "sequencefixtures.h"
#include "testfiles.h"
