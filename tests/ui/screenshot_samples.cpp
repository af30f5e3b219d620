#include "screenshot_samples.h"

#include "core/enclosure.h"

namespace tdw::screenshot {

namespace {

PopupInfo Posting(const char* dateTime, const char* subject, const char* body,
                  const char* sendURL = "") {
  PopupInfo posting;
  posting.UpdateDateTime = dateTime;
  posting.Subject = subject;
  posting.Body = body;
  posting.SendURL = sendURL;
  posting.Kind = posting.SendURL.empty() ? PostingKind::kPlain : PostingKind::kSendURL;
  return posting;
}

PopupInfo Episode(const char* subject, const char* body) {
  PopupInfo posting =
      Posting("2026/08/20 12:00:00", subject, body, "https://radio.shiomi.example/episodes/42");
  KeepEnclosure(posting,
                {"https://cdn.shiomi.example/audio/episode-42.mp3", "audio/mpeg", 24986239});
  posting.Kind = PostingKind::kSendURL;
  return posting;
}

constexpr const char* kDataPath =
    "/home/tidewell-user/.local/share/applications/tidewell-client-1.14/dat/";

}  // namespace

const Samples& JapaneseSamples() {
  static const Samples samples = [] {
    const PopupInfo newest = Posting("2026/12/19 18:00:00", "年末年始の営業時間のお知らせ",
                                     "いつも海辺の雑貨店をご利用いただきありがとうございます。\r\n"
                                     "12月30日から1月3日まではお休みをいただきます。\r\n"
                                     "ご注文は通常どおり承ります。～よいお年を～\r\n",
                                     "http://shop.example/news/2026-12.html");
    return Samples{
        {{{"たいどうぇるさぽーと", "support.tidewell.example/popup/tdwinfo.txt", false, ""},
          {"海辺の雑貨店", "shop.example/popup.txt", false, "2026/12/19"},
          {"Weather Report", "weather.example/info.txt", true, "2026/11/02"},
          {"ｶﾀｶﾅ半角のサイト名ABC", "halfwidth.example/p.txt", false, "2026/12/20"}}},
        newest,
        Episode("第42回 潮見町の夏祭りを振り返る",
                "今回は夏祭りの実行委員のお二人をお迎えしました。\r\n"
                "盆踊りの練習から当日の裏話まで、たっぷりお話を伺います。\r\n"),
        {Posting("2026/11/02 10:00:00", "冬物セールのご案内",
                 "冬物衣料を全品二割引でご提供いたします。\r\n"),
         Posting("2026/12/01 09:30:00", "臨時休業のお知らせ",
                 "12月5日は棚卸しのため臨時休業いたします。\r\n"),
         newest},
        "http://bakery.example/popup/info.txt",
        std::string(kDataPath) + "MSG海辺の雑貨店のとても長い名前のサイト.HED"};
  }();
  return samples;
}

const Samples& EnglishSamples() {
  static const Samples samples = [] {
    const PopupInfo newest = Posting("2026/12/19 18:00:00", "Opening hours over the holidays",
                                     "Thank you for shopping at the Seaside Shop.\r\n"
                                     "We are closed from December 30 to January 3.\r\n"
                                     "Orders are taken as usual. Happy New Year!\r\n",
                                     "http://shop.example/news/2026-12.html");
    return Samples{
        {{{"Tidewell Support", "support.tidewell.example/popup/tdwinfo.txt", false, ""},
          {"Seaside Shop", "shop.example/popup.txt", false, "2026/12/19"},
          {"Weather Report", "weather.example/info.txt", true, "2026/11/02"},
          {"Harbour Radio Podcast", "radio.shiomi.example/feed.xml", false, "2026/12/20"}}},
        newest,
        Episode("Episode 42: the summer festival looked back on",
                "Two of the festival's organisers are our guests this time.\r\n"
                "From the dance rehearsals to the stories behind the day.\r\n"),
        {Posting("2026/11/02 10:00:00", "Winter sale", "All winter clothing is 20% off.\r\n"),
         Posting("2026/12/01 09:30:00", "Closed for stocktaking",
                 "We are closed on December 5 for stocktaking.\r\n"),
         newest},
        "http://bakery.example/popup/info.txt",
        std::string(kDataPath) + "MSGSeaside Shop, the site with a very long name.HED"};
  }();
  return samples;
}

}  // namespace tdw::screenshot
