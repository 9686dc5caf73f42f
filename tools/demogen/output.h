// Where the generator writes: a folder tree, and a pool of worker threads.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace demogen {

// Files under one root folder. Every write creates the folders it needs.
class Tree {
 public:
  explicit Tree(std::string root) : root_(std::move(root)) {}
  const std::string& root() const { return root_; }
  std::string path(const std::string& relative) const { return root_ + "/" + relative; }
  // Writes `bytes` to root/relative; false on failure.
  bool write(const std::string& relative, const std::string& bytes) const;
  bool makeFolder(const std::string& relative) const;

 private:
  std::string root_;
};

// Runs body(0) .. body(n - 1) on `threads` threads; returns when all are done.
void parallelFor(size_t n, int threads, const std::function<void(size_t)>& body);

}  // namespace demogen
