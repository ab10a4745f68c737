// Camera settings by name for the SDK cameras (Tarq and Zolk): what
// `config` shows and what `config KEY=VALUE` changes.
#pragma once

#include "camera_source.h"
#include "sdk_session.h"

namespace velmora::cli {

Outcome<ConfigValues> ReadSdkConfig(SdkSession& session);
Outcome<Done> WriteSdkConfig(SdkSession& session, const ConfigValues& changes);

// The keys and values accepted, for --help.
extern const char* const kSdkConfigHelp;

}  // namespace velmora::cli
