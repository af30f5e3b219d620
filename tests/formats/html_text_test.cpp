/*
 * Checks how HTML is reduced to plain text, with tables of source and expected result. HtmlToText
 * works in two ways: where the input holds markup, its line breaks are mere blanks and tags decide
 * the lines; where it holds none, its own line breaks stay. DecodeCharacterReferences is the
 * narrower call, which decodes references and leaves tags in place.
 */
#include "formats/html_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tdw {

namespace {

struct Case {
  const char* name;
  std::string html;
  std::string text;
};

TEST(HtmlToText, ReducesMarkupToTheLinesAReaderSees) {
  // Several rows carry an otherwise idle b element, so that the input holds markup and does not
  // fall under the rule of the next test. The empty line after a block is written even when no
  // text follows, hence the two line ends that close many results; a caller that wants none must
  // trim them.
  const Case cases[] = {
      {"paragraphs are set apart by an empty line", "<p>a</p><p>b</p>", "a\n\nb\n\n"},
      {"every form of br breaks the line", "a<br>b<br/>c<BR />d", "a\nb\nc\nd"},
      {"line breaks of the source are blanks", "<p>a\n   b</p>", "a b\n\n"},
      {"blanks collapse to one", "<b>a</b>  \t <i>b</i>", "a b"},
      {"inline tags join their text", "a<span>b</span><em>c</em>", "abc"},
      {"scripts and styles go with their content",
       "<script>if (a<b) x();</script>a<style>p{}</style>b<SCRIPT type=x>y</SCRIPT >c", "abc"},
      {"a script never closed takes the rest", "a<script>x<p>y</p>", "a"},
      {"comments go", "a<!-- <p>b</p> -->c", "ac"},
      {"a comment never closed takes the rest", "<b>a</b><!-- b", "a"},
      {"declarations and processing instructions go", "<!DOCTYPE html><?php x ?><p>a</p>", "a\n\n"},
      {"list items each start a line", "<ul><li>a</li><li>b</li></ul>", "・a\n・b\n\n"},
      {"pre keeps its white space", "<pre>a\n  b</pre>", "a\n  b\n\n"},
      {"table cells are set apart by a blank",
       "<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>", "a b\nc\n\n"},
      {"a > in a quoted attribute stays in the tag", "<a title=\"x>y\">link</a>", "link"},
      {"a quote left open does not swallow the text", "<a title=\"x>link</a> after", "link after"},
      {"a < that starts no tag is text", "<b>x</b> a < b", "x a < b"},
      {"namespace prefixes are ignored", "<xhtml:p>a</xhtml:p><xhtml:p>b</xhtml:p>", "a\n\nb\n\n"},
      {"references are decoded", "<p>&lt;a&gt; &amp; &eacute;&#233;&#xE9; &hellip;</p>",
       "<a> & ééé …\n\n"},
      {"references that are no characters become U+FFFD", "<b></b>&#0;&#xD800;&#x110000;",
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"unknown or unfinished references stay", "<b></b>&bogus; &amp b &#12 &",
       "&bogus; &amp b &#12 &"},
      {"a no-break space is kept for the caller", "<b>a&nbsp;b</b>",
       "a\xC2\xA0"
       "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HtmlToText(c.html), c.text);
  }
}

TEST(HtmlToText, KeepsTheLinesOfTextThatHoldsNoMarkup) {
  // Line ends stay as they came, LF and CR LF mixed. In the last row a letter follows the "<" of
  // "c<d", but no ">" ever closes it, so the text still counts as free of markup.
  const Case cases[] = {
      {"line breaks stay", "one\ntwo\r\nthree", "one\ntwo\r\nthree"},
      {"references are decoded", "a &amp; b &#233; &eacute; &bogus; & c", "a & b é é &bogus; & c"},
      {"a < that starts no tag", "a < b and c<d", "a < b and c<d"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HtmlToText(c.html), c.text);
  }
}

TEST(DecodeCharacterReferences, LeavesMarkupAsText) {
  // References are decoded once and the result is not read again as markup: the decoded <b> stays,
  // and can no longer be told from the literal <i>.
  EXPECT_EQ(DecodeCharacterReferences("Q&amp;A &lt;b&gt; <i>x</i> &#8217;"), "Q&A <b> <i>x</i> ’");
}

}  // namespace

}  // namespace tdw
