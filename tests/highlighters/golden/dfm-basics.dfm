object Form1: TForm1
  Left = 192
  Caption = 'It''s'
  Hint = 'A'#13#10'B'
  Color = $00FF00
  Width = -5
  Scale = 3.14
  Range = 1..5
  Font.Name = 'Tahoma'
  Options = [akLeft, akTop]
  Items.Strings = (
    'one'
    'unterminated)
  Glyph.Data = {
    0A0B0C

  0D0E}
  Icon.Data = {}
  Extra.Data = {
}
  object Objects: TEndless
    Tag = 1E5
    Text = "quoted"
  end
  endless Objects x
}stray {open
a}b
END
X = 1.
</>#$G;+*
