// The pool both stores keep their connections in: reuse, the limit, broken connections and
// failed opens.

#include "server/store/connection_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

namespace {

struct FakeConnection {
  int id = 0;
  bool healthy = true;
};

using Pool = server::store::ConnectionPool<FakeConnection>;

TEST(ConnectionPoolTest, ReusesDropsBrokenOnesFreesAFailedOpenAndWaitsAtTheLimit) {
  int opened = 0;
  bool failNext = false;
  Pool pool(
      2,
      [&] {
        if (failNext) {
          failNext = false;
          throw std::runtime_error("server down");
        }
        auto connection = std::make_unique<FakeConnection>();
        connection->id = ++opened;
        return connection;
      },
      [](FakeConnection& c) { return c.healthy; });

  { EXPECT_EQ(pool.Take()->id, 1); }
  {
    auto again = pool.Take();
    EXPECT_EQ(again->id, 1) << "an idle connection is used again";
    again->healthy = false;
  }
  EXPECT_EQ(pool.Take()->id, 2) << "a broken one is not";

  std::unique_ptr<Pool::Lease> first(new Pool::Lease(pool.Take()));
  EXPECT_EQ((**first).id, 2);
  failNext = true;
  EXPECT_THROW(pool.Take(), std::runtime_error);
  // The failed open took no slot: a second can still be had, and a third caller waits.
  std::unique_ptr<Pool::Lease> second(new Pool::Lease(pool.Take()));
  EXPECT_EQ((**second).id, 3);
  std::atomic<int> third{0};
  std::thread waiter([&] { third = pool.Take()->id; });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(third.load(), 0) << "past the limit a caller waits";
  first.reset();
  waiter.join();
  EXPECT_EQ(third.load(), 2) << "and gets the one given back";
  EXPECT_EQ(opened, 3);
}

}  // namespace
