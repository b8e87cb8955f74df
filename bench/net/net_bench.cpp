// Downloading and checking an update set from a server on 127.0.0.1: five files of 10 MB (50 MB) with
// their signed manifest, each file fetched through the HTTP session in blocks of 2500 bytes, checked
// against the manifest before it takes its name, and the whole set checked at the end as the start-up
// does. The bytes per second are the download and check together.
#include <benchmark/benchmark.h>

#include <random>

#include "platform/net/http_client.h"
#include "platform/net/update_set.h"
#include "tests/support/http_test_server.h"
#include "tests/support/update_fixture.h"

namespace {

constexpr int kFiles = 5;
constexpr size_t kFileSize = 10u << 20;

struct Served {
  mv::testing::TempFolder root;
  mv::testing::UpdateKey key = mv::testing::makeUpdateKey();
  std::vector<std::pair<std::string, std::string>> files;
  Served() {
    std::mt19937 random(7);
    for (int i = 0; i < kFiles; ++i) {
      std::string bytes(kFileSize, '\0');
      for (char& c : bytes) c = static_cast<char>(random());
      files.emplace_back("teil" + std::to_string(i) + ".dat", std::move(bytes));
    }
    mv::testing::writeSignedUpdate(root.path() / "updates/merovista9", key, mv::testing::versionInf("9.2.007"), files);
  }
};

void BM_DownloadAndCheckUpdateSet(benchmark::State& state) {
  static Served served;
  mv::testing::HttpTestServer server(served.root.path());
  if (!server.started()) {
    state.SkipWithError("test server did not start");
    return;
  }
  mv::testing::TempFolder out;
  for (auto _ : state) {
    mv::net::CHTTP http("Internetupdate");
    if (!http.CONNECTREMOTE(server.base())) {
      state.SkipWithError("no connection");
      return;
    }
    http.SETCURDIR("/updates/merovista9/");
    for (const char* name : {"version.inf", "filelist.inf", "Update.sha256", "Update.sha256.sig"})
      http.GETFILE(name, (out.path() / name).string());
    const auto manifest = mv::net::SignedManifest::load(out.path() / "Update.sha256", out.path() / "Update.sha256.sig",
                                                        served.key.publicHex);
    for (const auto& [name, bytes] : served.files) {
      mv::net::DownloadOptions o;
      o.sizeCap = bytes.size();
      o.onBlock = [](size_t) { return true; };
      const std::string n = name;
      const uint64_t size = bytes.size();
      o.check = [&](const std::filesystem::path& part) { return manifest && manifest->matches(n, part, size); };
      if (http.download(name, out.path() / name, o).status != mv::net::DownloadStatus::Done) {
        state.SkipWithError("download failed");
        return;
      }
    }
    if (!mv::net::verifyUpdateSet(out.path(), served.key.publicHex).ok) {
      state.SkipWithError("set not genuine");
      return;
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFiles) * int64_t(kFileSize));
}
BENCHMARK(BM_DownloadAndCheckUpdateSet)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
