/*
 * Gives each test a reset engine and a data folder named after the process and test. Derived
 * fixtures call this SetUp first and this TearDown last. The folder is set before the engine is
 * reset, and removed only after the engine that used it is gone.
 */
#pragma once
// A fresh engine for every test, with a private data folder and a quiet log.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/data_paths.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace enginetest {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEchoToStderr(false);
    dataDir = std::filesystem::temp_directory_path() /
              ("woodspin-test-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    engine::DataPaths::SetDataDir(dataDir);
    engine::Engine::Reset();
  }
  void TearDown() override {
    engine::Engine::Reset();
    engine::DataPaths::SetDataDir({});
    engine::Clock::Set(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    engine::Log::SetEchoToStderr(true);
  }
  // Looked up on every call, so it stays right after a test resets the engine.
  engine::FrameLoop& loop() { return engine::Engine::Get().frameLoop(); }
  engine::SceneManager& scenes() { return engine::Engine::Get().scenes(); }
  std::filesystem::path dataDir;
};

}  // namespace enginetest
