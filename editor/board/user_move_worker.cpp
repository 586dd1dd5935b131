/*
 * Keeps one move in flight: send leaves the squares in atomics, the worker's thread reads them and
 * stores the answer, and the callback passes it on.
 */
#include "editor/board/user_move_worker.h"

#include "processor/tavrel_processor.h"

namespace tavrel
{

UserMoveWorker::UserMoveWorker (TavrelAudioProcessor& owner, std::function<void (bool)> answer)
    : processor (owner),
      onAnswer (std::move (answer)),
      worker ("Tavrel move",
              [this] { accepted = processor.tryUserMove (moveFrom.load(), moveTo.load()); },
              [this] {
                  if (onAnswer)
                      onAnswer (accepted.load());
              })
{
}

void UserMoveWorker::send (int from, int to)
{
    // Must precede the stores, or the move under way could read the new squares.
    if (worker.isBusy())
        return;
    moveFrom = from;
    moveTo = to;
    worker.start();
}

} // namespace tavrel
