#pragma once

#include <QString>

class ChatTracer;
class World;

// The chat router's three worker stages, in this order: an explicit work command ("lavora: …"),
// the work-mode switches, and the routing of follow-ups to the open worker session. True when the
// message was taken (answered, or handed to the worker, whose answer arrives later). Only the
// line the user last typed (World::lastTypedChat) is considered.
namespace WorkerChatStages {

bool tryRoute(World& world, const QString& text, ChatTracer& tracer);

}  // namespace WorkerChatStages
