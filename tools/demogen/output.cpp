/*
 * Writes files under a Tree's root after creating their parent folders, and spreads numbered jobs
 * over a thread pool that shares one atomic counter.
 */
#include "output.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace demogen {

bool Tree::makeFolder(const std::string& relative) const {
  std::error_code ec;
  std::filesystem::create_directories(path(relative), ec);
  return !ec;
}

bool Tree::write(const std::string& relative, const std::string& bytes) const {
  const std::filesystem::path p = path(relative);
  std::error_code ec;
  std::filesystem::create_directories(p.parent_path(), ec);
  if (ec) return false;
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  out.close();
  // close flushes the stream, so a failed write or flush shows up in the state tested here.
  return bool(out);
}

void parallelFor(size_t n, int threads, const std::function<void(size_t)>& body) {
  std::atomic<size_t> next{0};
  auto worker = [&] {
    // The atomic increment hands out each index exactly once, so body must tolerate concurrent
    // calls.
    for (size_t i = next++; i < n; i = next++) body(i);
  };
  std::vector<std::thread> pool;
  // The calling thread works too. threads = 4 with n = 10 starts 3 extra threads, while n = 0 or
  // threads = 1 starts none.
  const int extra = std::max(0, std::min<int>(threads, int(n)) - 1);
  for (int t = 0; t < extra; ++t) pool.emplace_back(worker);
  worker();
  for (std::thread& t : pool) t.join();
}

}  // namespace demogen
