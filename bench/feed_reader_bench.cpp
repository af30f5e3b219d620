// Reading a feed of 500 items and about 500 KB, the size of a large real feed, in each format;
// the bytes processed give MB/s. The items are shaped like a news site's: a title, a link, a
// guid, a date and an HTML description of about 800 bytes. A feed of the feed limit's size
// (16 MiB, about 16,000 such items) shows what reading the largest costs: its peak_rss_mb is the
// process's peak resident memory, which a tree of the whole document would drive to several
// times the document's size.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "core/cp932.h"
#include "formats/feed_reader.h"

namespace {

// RssFeed, AtomFeed and JsonFeed each assemble a document of kItems items in memory, sharing Link
// and Description so that the formats carry the same links and texts. The four registered
// benchmarks build their document first and pass it to Read, which checks the item count and then
// times tdw::ReadFeed alone. Everything is derived from the item's index, so each run reads the
// same bytes.
constexpr int kItems = 500;

std::string Date(int i) {
  char text[64];
  // The remainders keep each part in range, with days from 1 to 28: item 59 gives "04 Jun 2024
  // 11:59:00". The three cycles line up again only after 840 items, so the 500 dates all differ.
  std::snprintf(text, sizeof text, "%s, %02d Jun 2024 %02d:%02d:00 +0900", "Sat", 1 + i % 28,
                i % 24, i % 60);
  return text;
}

std::string Description(int i) {
  // All three formats embed this text, so it has to suit each: no "]]>", which would end the CDATA
  // section in RssFeed, and every tag closed, since AtomFeed puts it unescaped inside an XHTML
  // div.
  return "<p>潮見町商店街から第 " + std::to_string(i) +
         " 号のお知らせです。夏の大売り出しは <strong>7月20日</strong> から始まります。</p>"
         "<p>期間中は駐車場が無料です &amp; 土曜は半額。会場は中央広場、雨天の場合は市民会館で"
         "行います。雨の日の催しは午前の部と午後の部に分かれ、どちらも予約なしで参加できます。</"
         "p><p>詳しくは <a href=\"https://shop.example/sale\">特設ページ</a> を"
         "ご覧ください&hellip;</p><ul><li>朝市 6時から</li><li>夜市 18時から</li></ul>"
         "<p>The post appeared first on Shiomi Shopping Street. Please share it with your "
         "neighbours, and come early: the first hundred visitors each day receive a small gift "
         "from the shops of the street.</p>";
}

std::string Link(int i) { return "https://shop.example/2024/06/news-" + std::to_string(i) + "/"; }

std::string RssFeed(const std::string& encoding, int items = kItems) {
  std::string feed = "<?xml version=\"1.0\" encoding=\"" + encoding +
                     "\"?>\n<rss version=\"2.0\"><channel><title>潮見町商店街</title>"
                     "<link>https://shop.example/</link>\n";
  for (int i = 0; i < items; ++i) {
    feed += "<item><title>お知らせ 第 " + std::to_string(i) +
            " 号 &#8211; 夏の大売り出し</title><link>" + Link(i) +
            "</link><guid isPermaLink=\"false\">https://shop.example/?p=" + std::to_string(i) +
            "</guid><pubDate>" + Date(i) + "</pubDate><description><![CDATA[" + Description(i) +
            "]]></description></item>\n";
  }
  return feed + "</channel></rss>\n";
}

std::string AtomFeed() {
  std::string feed =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<feed xmlns=\"http://www.w3.org/2005/Atom\">"
      "<title>潮見町商店街</title><link href=\"https://shop.example/\"/>\n";
  for (int i = 0; i < kItems; ++i) {
    feed += "<entry><title>お知らせ 第 " + std::to_string(i) + " 号</title><link href=\"" +
            Link(i) + "\"/><id>tag:shop.example,2024:" + std::to_string(i) +
            "</id><updated>2024-06-" + std::to_string(10 + i % 20) +
            "T09:30:00+09:00</updated><content type=\"xhtml\">"
            "<div xmlns=\"http://www.w3.org/1999/xhtml\">" +
            Description(i) + "</div></content></entry>\n";
  }
  return feed + "</feed>\n";
}

std::string JsonString(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    // Only quotes and backslashes are escaped. A line break or other control character would pass
    // through and make the JSON invalid, so the text must hold none.
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

std::string JsonFeed() {
  std::string feed =
      "{\"version\": \"https://jsonfeed.org/version/1.1\", \"title\": \"潮見町商店街\", "
      "\"home_page_url\": \"https://shop.example/\", \"items\": [\n";
  for (int i = 0; i < kItems; ++i) {
    // The comma goes before each item but the first, as JSON allows none after the last.
    if (i > 0) feed += ",\n";
    feed += "{\"id\": \"" + std::to_string(i) + "\", \"url\": \"" + Link(i) +
            "\", \"title\": \"お知らせ 第 " + std::to_string(i) +
            " 号\", \"date_published\": \"2024-06-" + std::to_string(10 + i % 20) +
            "T09:30:00+09:00\", \"content_html\": " + JsonString(Description(i)) + "}";
  }
  return feed + "]}\n";
}

void Read(benchmark::State& state, const std::string& document, size_t items = kItems) {
  if (tdw::ReadFeed(document).feed.items.size() != items) throw std::logic_error("items lost");
  for (auto _ : state) {
    tdw::FeedReading reading = tdw::ReadFeed(document);
    benchmark::DoNotOptimize(reading);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(document.size()));
  state.counters["document_kb"] = static_cast<double>(document.size()) / 1024;
}

void ReadRss(benchmark::State& state) { Read(state, RssFeed("UTF-8")); }
void ReadShiftJisRss(benchmark::State& state) {
  Read(state, tdw::Cp932Encode(RssFeed("Shift_JIS")));
}
void ReadAtom(benchmark::State& state) { Read(state, AtomFeed()); }
void ReadJsonFeed(benchmark::State& state) { Read(state, JsonFeed()); }

// The largest feed the limit lets in.
void ReadFeedOfTheLimitsSize(benchmark::State& state) {
  std::string feed = RssFeed("UTF-8", 0);
  // Later items write longer numbers: the first one's size leaves room for them.
  const size_t itemBytes = RssFeed("UTF-8", 1).size() - feed.size() + 16;
  const int items = static_cast<int>((tdw::kMaxFeedBytes - feed.size()) / itemBytes);
  feed = RssFeed("UTF-8", items);
  Read(state, feed, static_cast<size_t>(items));
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024;
  state.counters["document_mb"] = static_cast<double>(feed.size()) / (1024 * 1024);
}

BENCHMARK(ReadRss)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadShiftJisRss)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadAtom)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadJsonFeed)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadFeedOfTheLimitsSize)->Unit(benchmark::kMillisecond);

}  // namespace
