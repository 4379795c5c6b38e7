/*
 * Judges a drawn number by the seed and commitment in the same answer. CheckPoolDraw picks out the
 * pools that are ready and stores the verdict in them, while CheckDraw does the comparison and
 * logs a failure.
 */
#include "app/net/draw_check.h"

#include "app/net/answer_reader.h"
#include "app/platform/crypto.h"
#include "app/platform/engine.h"

namespace app {

DrawCheck CheckDraw(const Json& answer, int64_t period, int64_t numberLimit, int64_t number) {
  const Json* seed = answer::Member(answer, "drawSeed");
  const Json* commitment = answer::Member(answer, "drawCommitment");
  if (!seed && !commitment) return DrawCheck::Unchecked;
  // Half of the proof is no proof: a drawn period that shows one must show both.
  bool holds = seed && commitment && seed->is_string() && commitment->is_string() &&
               common::LuckyDrawHolds(seed->get<std::string>(), commitment->get<std::string>(), period, numberLimit,
                                      number);
  if (!holds) engine::Log::Error("Draw check failed: No." + std::to_string(period) + " does not follow from its seed");
  return holds ? DrawCheck::Passed : DrawCheck::Failed;
}

void CheckPoolDraw(const Json& answer, BettingPool& pool) {
  // Returning here keeps the drawCheck the pool already had, which is Unchecked for a fresh one.
  if (pool.state != BettingPool::State::Ended || pool.winNumber <= 0) return;
  pool.drawCheck = CheckDraw(answer, pool.period, pool.numberLimit, pool.winNumber);
}

}  // namespace app
