// What a hostile document costs to read, against an ordinary feed of the same size: for each shape
// and size, the milliseconds of the best of a few reads and their ratio to the ordinary feed's.
// A cost that grows faster than the document shows as a ratio that grows with the size. Prints
// the table of bench/RESULTS.md; exits 1 when a shape costs more than ten times the ordinary feed.
//   tdw_hostile_documents_bench [MAX_KIB [SHAPE]]
// Sizes from 256 KiB up to MAX_KIB (16384 by default); only the shapes whose name holds SHAPE.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"
#include "formats/feed_reader.h"
#include "formats/opml.h"
#include "formats/page_feed_links.h"
#include "formats/popup_info_parser.h"

namespace {

// `unit` repeated between `head` and `tail` until the document has about `bytes` bytes.
std::string Filled(std::string_view head, const std::function<std::string(size_t)>& unit,
                   std::string_view tail, size_t bytes) {
  std::string document(head);
  // Counting the tail in the test makes the document reach `bytes` and pass it by less than one
  // unit. With a head of 10, a tail of 5, units of 4 and 30 bytes wanted, four units are added and
  // the result has 31. A head and tail that are already long enough get no unit.
  for (size_t i = 0; document.size() + tail.size() < bytes; ++i) document += unit(i);
  return document += tail;
}

std::string N(size_t i) { return std::to_string(i); }

// The head leaves the channel open, so whatever follows is read as its content until kRssTail
// closes it.
constexpr std::string_view kRssHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\"><channel><title>潮見町"
    "</title><link>https://shop.example/</link>\n";
constexpr std::string_view kRssTail = "</channel></rss>\n";

std::string OrdinaryItem(size_t i) {
  return "<item><title>お知らせ 第 " + N(i) +
         " 号 &#8211; 夏の大売り出し</title><link>https://shop.example/news-" + N(i) +
         "/</link><guid isPermaLink=\"false\">https://shop.example/?p=" + N(i) +
         "</guid><pubDate>Sat, 01 Jun 2024 10:00:00 +0900</pubDate><description><![CDATA[<p>潮見"
         "町商店街から第 " +
         N(i) +
         " 号のお知らせです。夏の大売り出しは <strong>7月20日</strong> から始まります。</p>"
         "<p>詳しくは <a href=\"https://shop.example/sale\">特設ページ</a> をご覧ください"
         "&hellip;</p>]]></description></item>\n";
}

std::string OrdinaryFeed(size_t bytes) { return Filled(kRssHead, OrdinaryItem, kRssTail, bytes); }

// One item around whatever the shape fills it with.
std::string OneItem(std::string_view open, const std::function<std::string(size_t)>& unit,
                    std::string_view close, size_t bytes) {
  // `open` and `close` need not be whole tags: an `open` of "<item" puts the units inside the
  // start tag, as attributes.
  const std::string head = std::string(kRssHead) + std::string(open);
  return Filled(head, unit, std::string(close) + std::string(kRssTail), bytes);
}

// The page announces one feed before its body starts, so the link search has something to find
// ahead of the hostile part.
std::string PageHead() {
  return "<!DOCTYPE html><html><head><title>潮見町</title><link rel=\"alternate\" "
         "type=\"application/rss+xml\" href=\"/feed\"></head><body>\n";
}

// `make` builds a document of about the given number of bytes and is kept out of the timing;
// `read` is the part that is timed.
struct Shape {
  const char* name;
  std::function<std::string(size_t)> make;
  std::function<void(const std::string&)> read;
};

void Feed(const std::string& document) { (void)tdw::ReadFeed(document); }

void Page(const std::string& document) { (void)tdw::FeedLinksOfPage(document, {}); }

void Opml(const std::string& document) { (void)tdw::ReadOpml(document); }

// The loop ends only because each call takes what it has read off the front of `text`; a parser
// that consumed nothing would keep it here forever.
void PopupInfo(const std::string& document) {
  std::string_view text = document;
  while (!text.empty()) {
    tdw::PopupInfo record;
    tdw::ParsePopupInfo(text, record);
  }
}

// The first row is the yardstick's own document, so its ratio should be near 1 and shows how noisy
// the measurement is.
std::vector<Shape> Shapes() {
  return {
      {"ordinary RSS feed", OrdinaryFeed, Feed},
      {"attributes on one item",
       [](size_t b) {
         // Numbered names are all different, so a check for repeated attributes that compared each
         // with those before it would grow with the square of the size.
         return OneItem(
             "<item", [](size_t i) { return " a" + N(i) + "=\"\""; }, "><title>t</title></item>",
             b);
       },
       Feed},
      {"namespace declarations on one item",
       [](size_t b) {
         return OneItem(
             "<item", [](size_t i) { return " xmlns:p" + N(i) + "=\"u:" + N(i) + "\""; },
             "><title>t</title></item>", b);
       },
       Feed},
      {"items of the most attributes each",
       [](size_t b) {
         return Filled(
             kRssHead,
             [](size_t) {
               // Here the attributes of one item stay at 256 and the number of items grows with
               // the size, unlike the single item above.
               std::string item = "<item";
               for (int a = 0; a < 256; ++a) item += " a" + N(a) + "=\"\"";
               return item + "/>";
             },
             kRssTail, b);
       },
       Feed},
      {"prefixed attributes under the most namespaces",
       [](size_t b) {
         std::string head = "<rss";
         for (int p = 0; p < 128; ++p) head += " xmlns:p" + N(p) + "=\"u:" + N(p) + "\"";
         head += "><channel>";
         return Filled(
             head,
             [](size_t) {
               // The prefix q is not among the declared p0 to p127, so a search through the
               // declarations finds no match for any of the 200 attributes.
               std::string item = "<item";
               for (int a = 0; a < 200; ++a) item += " q:a" + N(a) + "=\"\"";
               return item + "/>";
             },
             kRssTail, b);
       },
       Feed},
      {"one attribute written many times",
       [](size_t b) {
         // The counterpart of the numbered attributes: one name is repeated, so each attribute
         // after the first is a duplicate.
         return OneItem(
             "<item", [](size_t) { return std::string(" a=\"\""); }, "><title>t</title></item>", b);
       },
       Feed},
      {"elements nested deep",
       [](size_t b) {
         // No <a> is ever closed, so the depth grows with the size and the channel's end tag
         // arrives with all of them still open.
         return OneItem(
             "<item>", [](size_t) { return std::string("<a>"); }, "", b);
       },
       Feed},
      {"empty elements in one item",
       [](size_t b) {
         return OneItem(
             "<item><title>t</title>", [](size_t) { return std::string("<a/>"); }, "</item>", b);
       },
       Feed},
      {"empty items",
       [](size_t b) {
         return Filled(
             kRssHead, [](size_t) { return "<item/>"; }, kRssTail, b);
       },
       Feed},
      {"one item of many links, dates, authors and enclosures",
       [](size_t b) {
         return OneItem(
             "><title>t</title",
             [](size_t i) {
               return "<link>http://a.example/" + N(i) +
                      "</link><pubDate>x</pubDate><author>a</author><enclosure url=\"" +
                      "http://a.example/" + N(i) + ".mp3\"/><category>c</category>";
             },
             "</item>", b);
       },
       Feed},
      {"Atom entry of many links and contents",
       [](size_t b) {
         return Filled(
             "<feed xmlns=\"http://www.w3.org/2005/Atom\"><entry><title>t</title>",
             [](size_t i) {
               return "<link rel=\"alternate\" href=\"/" + N(i) +
                      "\"/><content type=\"html\">&lt;b&gt;" + N(i) +
                      "</content><updated>x</updated>";
             },
             "</entry></feed>", b);
       },
       Feed},
      {"one long date, title and text",
       [](size_t b) {
         // The date, the title and the description each get about a third. For 262,144 bytes a
         // third is 87,381, and the description is made of three runs of 21,845 characters.
         const size_t third = b / 3;
         return std::string(kRssHead) + "<item><pubDate>Sat, 01" + std::string(third, ' ') +
                "</pubDate><title>" + std::string(third, 'x') + "</title><description>" +
                std::string(third / 4, 'y') + std::string(third / 4, '\n') +
                std::string(third / 4, '&') + "</description></item>" + std::string(kRssTail);
       },
       Feed},
      {"undeclared entity references",
       [](size_t b) {
         // The names cycle through e0 to e999, none of them declared, so the same unknown names
         // keep coming back in a large document.
         return OneItem(
             "<item><title>", [](size_t i) { return "&e" + N(i % 1000) + ";"; }, "</title></item>",
             b);
       },
       Feed},
      {"HTML character references",
       [](size_t b) {
         return OneItem(
             "<item><description>", [](size_t) { return std::string("&nbsp;&amp;"); },
             "</description></item>", b);
       },
       Feed},
      {"entity declarations",
       [](size_t b) {
         // Each declaration has a name of its own, but the title refers to e1 alone, so nearly all
         // the cost lies in reading the declarations.
         return Filled(
             "<?xml version=\"1.0\"?><!DOCTYPE rss [",
             [](size_t i) { return "<!ENTITY e" + N(i) + " \"x\">"; },
             "]><rss><channel><item><title>&e1;</title></item></channel></rss>", b);
       },
       Feed},
      {"unclosed HTML in titles",
       [](size_t b) {
         // Neither the title nor the item is closed, so each item opens inside the unfinished
         // title of the one before.
         return Filled(
             kRssHead, [](size_t) { return "<item><title>a<br>b"; }, kRssTail, b);
       },
       Feed},
      {"HTML tags in one description",
       [](size_t b) {
         // The tags are written with character references, so they become markup only once the XML
         // text has been decoded.
         return OneItem(
             "<item><description>", [](size_t) { return std::string("&lt;b&gt;x"); },
             "</description></item>", b);
       },
       Feed},
      {"unclosed CDATA sections",
       [](size_t b) {
         // No "]]>" ever comes, so the first section runs to the end of the document and the later
         // openings are plain text within it.
         return OneItem(
             "<item><title>", [](size_t) { return std::string("<![CDATA[x"); }, "</title></item>",
             b);
       },
       Feed},
      {"JSON nested deep",
       [](size_t b) {
         return Filled(
             "{\"version\": \"https://jsonfeed.org/version/1.1\", \"items\": [{\"x\": ",
             [](size_t) { return "["; }, "", b);
       },
       Feed},
      {"JSON nested deep and closed",
       [](size_t b) {
         const std::string head =
             "{\"version\": \"https://jsonfeed.org/version/1.1\", \"items\": [{\"x\": ";
         // Half of the bytes after the head open arrays and the other half close them, so unlike
         // the shape above this is well-formed JSON.
         const size_t levels = (b - head.size()) / 2;
         return head + std::string(levels, '[') + std::string(levels, ']') + "}]}";
       },
       Feed},
      {"JSON items",
       [](size_t b) {
         // The empty first item lets every unit begin with its comma.
         return Filled(
             "{\"version\": \"https://jsonfeed.org/version/1.1\", \"items\": [{}",
             [](size_t) { return ",{\"title\":\"t\"}"; }, "]}", b);
       },
       Feed},
      {"page: attributes on one element",
       [](size_t b) {
         return Filled(
             PageHead() + "<p", [](size_t i) { return " a" + N(i) + "=\"\""; },
             "></p></body></html>", b);
       },
       Page},
      {"page: elements nested deep",
       [](size_t b) {
         return Filled(
             PageHead(), [](size_t) { return "<div>"; }, "</body></html>", b);
       },
       Page},
      {"page: stray end tags under deep nesting",
       [](size_t b) {
         // The first half of the page opens elements and the second half sends end tags that match
         // none of them, so a search for the matching element could walk the whole stack each
         // time.
         std::string page = PageHead();
         while (page.size() < b / 2) page += "<div>";
         return Filled(
             page, [](size_t) { return "</b>"; }, "</body></html>", b);
       },
       Page},
      {"OPML: outlines nested deep",
       [](size_t b) {
         return Filled(
             "<opml version=\"2.0\"><body>",
             [](size_t i) { return "<outline xmlUrl=\"http://a.example/" + N(i) + "\">"; }, "", b);
       },
       Opml},
      {"popup information: one long line",
       [](size_t b) {
         // Everything up to the wanted size is one header line; the blank line, the body and the
         // \x01 line then complete the record.
         return Filled(
             "Subject:", [](size_t) { return "x"; }, "\r\n\r\nbody\r\n\x01\r\n", b);
       },
       PopupInfo},
  };
}

// The best of a few reads, in milliseconds.
double Milliseconds(const std::function<void(const std::string&)>& read,
                    const std::string& document, int runs = 3) {
  double best = 0;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    read(document);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    // The first run sets the value, since no time could beat the initial 0. The minimum is kept
    // because other load on the machine only adds time.
    if (run == 0 || took.count() < best) best = took.count();
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const size_t maxKib = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 16384;
  // An empty filter is found in every name, so without the argument all shapes run.
  const std::string_view only = argc > 2 ? argv[2] : "";
  std::vector<size_t> sizes;
  // The largest size leaves room for the last unit within the feed limit.
  for (size_t kib = 256; kib <= maxKib; kib *= 4) {
    // By default the sizes are 256, 1024 and 4096 KiB and then 4096 bytes less than the feed
    // limit. A larger MAX_KIB only repeats the capped size.
    sizes.push_back(std::min(kib * 1024, tdw::kMaxFeedBytes - 4096));
  }
  std::vector<double> ordinary;
  // The yardstick gets more reads: its first ones pay for the memory every later read reuses.
  for (const size_t bytes : sizes) ordinary.push_back(Milliseconds(Feed, OrdinaryFeed(bytes), 6));
  std::printf("| Shape | Bytes | ms | × ordinary feed |\n|---|---:|---:|---:|\n");
  bool withinBound = true;
  for (const Shape& shape : Shapes()) {
    if (std::string_view(shape.name).find(only) == std::string_view::npos) continue;
    for (size_t i = 0; i < sizes.size(); ++i) {
      const std::string document = shape.make(sizes[i]);
      const double ms = Milliseconds(shape.read, document);
      // Both times belong to the same size, so a cost that is merely linear gives a steady ratio
      // down the rows of a shape.
      const double ratio = ms / ordinary[i];
      // One row above ten settles the exit status, but the remaining rows are still measured and
      // printed.
      withinBound = withinBound && ratio <= 10;
      std::printf("| %s | %zu | %.1f | %.2f |\n", shape.name, document.size(), ms, ratio);
      // Flushing each row keeps the finished ones visible if a later shape hangs or crashes the
      // reader.
      std::fflush(stdout);
    }
  }
  return withinBound ? 0 : 1;
}
