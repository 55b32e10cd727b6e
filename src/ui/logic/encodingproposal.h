#pragma once

#include "titlescan.h"

#include <model/textcodec.h>

#include <QByteArrayView>
#include <QList>

#include <optional>

// The encoding new registration proposes for a saved page.
struct EncodingProposal
{
    TextEncoding encoding = TextEncoding::Cp932;
    bool evidence = false; // false when nothing but being the default speaks for it
};

// A UTF-8 byte order mark; else the charset a meta element names (<meta charset> or an
// http-equiv content type) in the lines through the title, when it is one of ours; else the
// encoding in which the bytes read are valid: UTF-8 when they are valid there and not plain
// ASCII, EUC-JP when they are valid there and not in CP932; else CP932.
EncodingProposal ProposePageEncoding(const PageStart &start);

// The charset named by the first meta element in html that names one of ours, or nullopt.
std::optional<TextEncoding> MetaCharset(QByteArrayView html);

// What a directory's files with one title propose: the encoding most of those with evidence
// propose (on a tie the one met first), CP932 when none has any.
TextEncoding ProposalForTitle(const QList<EncodingProposal> &files);
