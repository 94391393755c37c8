// Japanese prose for the decorated text: the opening of a novel of 1905 (in
// the public domain), with sentence ends that fall at line ends in a box.
#pragma once

// 400 characters.
inline constexpr char kProseParagraph[] =
    "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。"
    "何でも薄暗いじめじめした所でニャーニャー泣いていた事だけは記憶している。"
    "吾輩はここで始めて人間というものを見た。しかもあとで聞くと、それは書生という"
    "人間中で一番獰悪な種族であったそうだ。この書生というのは時々我々を捕えて煮て"
    "食うという話である。しかしその当時は何という考もなかったから別段恐しいとも"
    "思わなかった。ただ彼の掌に載せられてスーと持ち上げられた時何だかフワフワした"
    "感じがあったばかりである。掌の上で少し落ちついて書生の顔を見たのがいわゆる"
    "人間というものの見始であろう。この時妙なものだと思った感じが今でも残っている。"
    "第一毛をもって装飾されべきはずの顔がつるつるしてまるで薬缶だ。その後猫にも"
    "だいぶ逢ったがこんな片輪には一度も出会わした事がない。のみならず顔の真中が"
    "あまりに突起している。その穴の中から時々ぷうぷうと煙を吹く。";

// The first three sentences.
inline constexpr char kProseSample[] =
    "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。";
