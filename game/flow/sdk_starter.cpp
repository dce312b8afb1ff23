/*
 * Hands its scene to the SDK's initialisation when the component starts.
 */
#include "game/flow/sdk_starter.h"

#include "platform/runtime/registry.h"
#include "platform/sdk/sdk.h"

namespace mb {

void SdkStarter::on_start() { Sdk::initialize(scene()); }

MB_REGISTER_COMPONENT(SdkStarter);

}  // namespace mb
