#include "platform/save_hand_back.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace {

// Between the writer, which posts, and the main thread, which takes.
std::mutex postedMutex;
std::map<std::string, SavedMerge> posted;

// Runs what was taken off the posts; what cannot be taken yet goes back,
// unless a newer save of it was posted meanwhile.
void takeAll(std::map<std::string, SavedMerge> taken) {
  for (auto& [what, take] : taken) {
    if (take()) continue;
    std::lock_guard<std::mutex> hold(postedMutex);
    posted.emplace(what, std::move(take));
  }
}

}  // namespace

void postSavedMerge(const char* what, SavedMerge take) {
  std::lock_guard<std::mutex> hold(postedMutex);
  posted[what] = std::move(take);
}

void takeSavedMerges() {
  std::map<std::string, SavedMerge> taken;
  {
    std::lock_guard<std::mutex> hold(postedMutex);
    taken.swap(posted);
  }
  takeAll(std::move(taken));
}

void takeSavedMerge(const char* what) {
  std::map<std::string, SavedMerge> taken;
  {
    std::lock_guard<std::mutex> hold(postedMutex);
    const auto found = posted.find(what);
    if (found == posted.end()) return;
    taken.insert(posted.extract(found));
  }
  takeAll(std::move(taken));
}

void dropSavedMerge(const char* what) {
  std::lock_guard<std::mutex> hold(postedMutex);
  posted.erase(what);
}
