// The nearest-first order of the quick and photorealistic passes. Polygons of equal depth keep the places that
// projects have always seen them take: a key equal to keys already there goes after them when the previous key
// was larger, before them when it was smaller, and just before the previous polygon when the two are equal.
// The order is built in n log n, so that large meshes render in time that grows with their size.
#pragma once

#include <list>
#include <map>
#include <vector>

namespace vantora {

template <typename T>
class DepthOrder {
 public:
  void Insert(float key, T item) {
    std::list<T>& run = runs_[key];
    typename std::list<T>::iterator at;
    if (!hasLast_ || lastKey_ > key)
      at = run.insert(run.end(), item);
    else if (lastKey_ < key)
      at = run.insert(run.begin(), item);
    else
      at = run.insert(last_, item);
    hasLast_ = true;
    lastKey_ = key;
    last_ = at;
  }
  std::vector<T> Items() const {
    std::vector<T> out;
    for (const auto& [key, run] : runs_) out.insert(out.end(), run.begin(), run.end());
    return out;
  }

 private:
  std::map<float, std::list<T>> runs_;
  bool hasLast_ = false;
  float lastKey_ = 0;
  typename std::list<T>::iterator last_;
};

}  // namespace vantora
