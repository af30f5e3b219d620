#include "poll_sweep.h"

#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "core/cp932.h"
#include "support/loopback_http_server.h"
#include "support/run_process.h"

namespace tdw::test {
namespace {

constexpr int kOldPostings = 3;
constexpr int kNewPostings = 4;
constexpr int kRenamedRow = 1;
constexpr int kMovedRow = 2;
// Sites added just before the sweep poll, whose first poll it is: it names them.
constexpr int kNewSites = 2;

std::string Subject(int site, int p) {
  return "サイト" + std::to_string(site) + "のお知らせ" + std::to_string(p);
}

// Postings 1 … count of a site, the newest first; the new ones need three blocks each. Announcing,
// one site gives itself a new name and another a new address on `host`.
std::string Document(int site, int count, bool announce, const std::string& host) {
  std::string text;
  for (int p = count; p >= 1; --p) {
    if (!text.empty()) text += "\x01\r\n";
    const bool renamed = announce && site == kRenamedRow;
    text += "SiteName:サイト" + std::to_string(site) + (renamed ? "改" : "") + "\r\n";
    if (announce && site == kMovedRow) text += "UpdateURL:" + host + "/moved/site2.txt\r\n";
    text += "Subject:" + Subject(site, p) + "\r\nUpdateDateTime:2024/01/0" + std::to_string(p) +
            " 12:00:00\r\n\r\n";
    if (p > kOldPostings) text += std::string(1200, 'x') + "\r\n";
    text += "本文です。\r\n";
  }
  return Cp932Encode(text);
}

// The lines of a child's output that follow `section` ("before", "after") up to the next one.
std::vector<std::string> Section(const std::vector<std::string>& lines, const std::string& name) {
  std::vector<std::string> section;
  bool inside = false;
  for (const std::string& line : lines) {
    // Marker lines switch the copying and are dropped themselves. Other lines in a section, such
    // as "points", are passed over by Postings.
    if (line == "before" || line == "after") {
      inside = line == name;
    } else if (inside) {
      section.push_back(line);
    }
  }
  return section;
}

// "posting ROW SUBJECT" lines (or those of another `kind`) counted; "damaged" and "stray" lines
// noted in the result.
PostingCount Postings(const std::vector<std::string>& lines, PointResult* result,
                      const std::string& kind = "posting") {
  PostingCount postings;
  for (const std::string& line : lines) {
    std::istringstream in(line);
    std::string word;
    int row = 0;
    in >> word;
    if (word == kind && in >> row) {
      std::string subject;
      std::getline(in >> std::ws, subject);
      ++postings[{row, subject}];
    } else if (result != nullptr && word == "damaged") {
      ++result->damagedStores;
      result->faults.push_back(line);
    } else if (result != nullptr && word == "stray") {
      ++result->strayFiles;
      result->faults.push_back(line);
    }
  }
  return postings;
}

}  // namespace

PollSweep::PollSweep(std::string childPath, std::string root, int sites)
    : childPath_(std::move(childPath)),
      root_(std::move(root)),
      sites_(sites),
      server_(std::make_unique<LoopbackHttpServer>()) {
  prepared_ = Fresh("prepared");
  Child({"setup", prepared_, server_->host(), std::to_string(sites_)});
  // The sites' first postings, the two oldest deleted by the user, then an error at every site: a
  // notice after the latest posting, in the blocks the first deleted posting left at the start of
  // the archive, with the other deleted entry after it. The first new posting takes the notice's
  // place there and goes on at the archive's end.
  ServeDocuments(0);
  Child({"poll", prepared_});
  for (int s = 0; s < sites_; ++s) {
    Child({"delete", prepared_, std::to_string(s), "0"});
    Child({"delete", prepared_, std::to_string(s), "0"});
  }
  ServeDocuments(1);
  Child({"poll", prepared_});
  Child({"add", prepared_, server_->host(), std::to_string(sites_), std::to_string(kNewSites)});

  ServeDocuments(2);
  const std::string clean = Fresh("clean");
  std::filesystem::copy(prepared_, clean);
  const std::vector<std::string> lines = Child({"poll", clean, "--report"});
  expected_ = Postings(Section(lines, "after"), nullptr);
  for (const std::string& line : lines) {
    if (line.starts_with("points ")) writePoints_ = std::stoi(line.substr(7));
  }
  if (writePoints_ == 0 || expected_.empty()) throw std::runtime_error("the clean poll failed");
}

PollSweep::~PollSweep() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(root_, ec);
}

void PollSweep::ServeDocuments(int phase) {
  const int count = phase == 0 ? kOldPostings : kOldPostings + kNewPostings;
  for (int s = 0; s < sites_ + kNewSites; ++s) {
    const std::string body = Document(s, count, phase == 2, server_->host());
    server_->Serve("/site" + std::to_string(s) + ".txt",
                   phase == 1 ? HttpReply(500, "") : HttpReply(200, body));
  }
  server_->Serve("/moved/site2.txt",
                 HttpReply(200, Document(kMovedRow, count, phase == 2, server_->host())));
}

std::vector<std::string> PollSweep::Child(const std::vector<std::string>& args) const {
  std::vector<std::string> argv = {childPath_};
  argv.insert(argv.end(), args.begin(), args.end());
  const ProcessResult run = RunProcess(argv);
  std::vector<std::string> lines;
  std::istringstream out(run.out);
  for (std::string line; std::getline(out, line);) lines.push_back(line);
  return lines;
}

std::string PollSweep::Fresh(const std::string& name) const {
  // Plain concatenation: root_ must end in a slash, and so does the returned folder.
  std::string folder = root_ + name + "/";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

PointResult PollSweep::RunAt(int point, SweepFault fault) {
  PointResult result;
  const std::string folder = Fresh("run" + std::to_string(runs_++ % 2));
  std::filesystem::copy(prepared_, folder);
  const std::string option = fault == SweepFault::kKill ? "--kill-at" : "--full-at";
  const std::vector<std::string> interrupted =
      Child({"poll", folder, option, std::to_string(point)});
  PostingCount announced;
  for (const std::string& line : interrupted) {
    if (line.starts_with("points ")) continue;
    std::istringstream in(line);
    std::string word;
    int row = 0;
    if (in >> word && word == "popup" && in >> row) {
      std::string subject;
      std::getline(in >> std::ws, subject);
      ++announced[{row, subject}];
    }
  }
  result.interrupted = interrupted.empty() || !interrupted.back().starts_with("points ") ||
                       fault == SweepFault::kFullDisk;
  if (!result.interrupted) result.faults.push_back("not interrupted: " + interrupted.back());

  const std::vector<std::string> next = Child({"poll", folder, "--report"});
  const PostingCount kept = Postings(Section(next, "before"), &result);
  for (const auto& [posting, count] : announced) {
    if (kept.count(posting) == 0) {
      ++result.lostPostings;
      result.faults.push_back("lost " + posting.second);
    }
  }
  const PostingCount stored = Postings(Section(next, "after"), &result);
  for (const auto& [posting, count] : expected_) {
    const auto found = stored.find(posting);
    if (found == stored.end()) {
      ++result.missingPostings;
      result.faults.push_back("missing " + posting.second);
    } else if (found->second > 1) {
      result.duplicatePostings += found->second - 1;
      result.faults.push_back("duplicate " + posting.second);
    }
  }
  for (const auto& [posting, count] : stored) {
    if (expected_.count(posting) == 0) result.faults.push_back("unexpected " + posting.second);
  }
  // Every posting a poll stored arrived, and no one has read it.
  const PostingCount unread = Postings(Section(next, "after"), nullptr, "unread");
  for (const auto& [posting, count] : stored) {
    const auto found = unread.find(posting);
    if (found == unread.end() || found->second != 1) {
      ++result.unreadMismatches;
      result.faults.push_back("not unread once " + posting.second);
    }
  }
  for (const auto& [posting, count] : unread) {
    if (stored.count(posting) == 0) {
      ++result.unreadMismatches;
      result.faults.push_back("unread but not stored " + posting.second);
    }
  }
  return result;
}

}  // namespace tdw::test
