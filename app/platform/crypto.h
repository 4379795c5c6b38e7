#pragma once
// The app's way to the shared crypto and wire-protocol code.
#include "common/config_blob.h"
#include "common/crypto.h"
#include "common/envelope.h"
#include "common/get_signature.h"
#include "common/lucky_draw.h"
#include "common/request_key.h"
#include "common/rsa_key.h"
