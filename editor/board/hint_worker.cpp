#include "editor/board/hint_worker.h"

namespace tavrel
{

HintWorker::HintWorker (TavrelAudioProcessor& owner, std::function<void (const TavrelAudioProcessor::Hint&)> hinted)
    : processor (owner),
      onHint (std::move (hinted)),
      worker ("Tavrel hint", [this] { search(); }, [this] {
          if (onHint)
              onHint (found);
      })
{
}

void HintWorker::search()
{
    // A take-back, a new game or a loaded position voids the search.
    const int game = processor.getGameVersion();
    found = processor.findHint ([this, game] { return worker.isClosing() || processor.getGameVersion() != game; });
}

} // namespace tavrel
