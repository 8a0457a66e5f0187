#pragma once
// The side screens of the packet: bulletins, new files, news, welcome and
// good-bye.
#include "session/packet_context.h"

namespace tw {

void ShowBulletins(PacketContext& ctx);
void ShowNewFiles(PacketContext& ctx);
void ShowNews(PacketContext& ctx);
void ShowWelcome(PacketContext& ctx);
void ShowGoodbye(PacketContext& ctx);

}  // namespace tw
