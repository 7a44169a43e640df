#pragma once

// The record reaching up into the flow: the include_layers check must refuse it.
#include "flow/flow.h"
#include "platform/machine.h"
